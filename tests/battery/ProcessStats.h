// The process's memory and handle counts, compared before and after many create/close cycles.
#pragma once

namespace processstats {

struct Snapshot {
  long long memoryBytes = 0;
  long handles = 0;
};

/// Whether each figure means something in this build (sanitizers replace the allocator), and
/// what is measured, for the report.
bool memoryMeasured(const char** what);
bool handlesMeasured(const char** what);

Snapshot take();

}  // namespace processstats
