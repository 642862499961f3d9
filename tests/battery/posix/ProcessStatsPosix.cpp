/*
 * Takes a snapshot of glibc heap bytes in use and open descriptors, and tells callers whether the
 * heap figure can be used in this build.
 */
#include <dirent.h>
#include <malloc.h>

#include "tests/battery/ProcessStats.h"
#include "tests/battery/SanitizerReports.h"

namespace processstats {

bool memoryMeasured(const char** what) {
  // The sanitizers' allocators do not answer mallinfo2.
  if (sanitizer::addressSanitizerActive()) {
    *what = "heap: LeakSanitizer checks at exit";
    return false;
  }
  if (sanitizer::threadSanitizerActive()) {
    *what = "heap not measured under ThreadSanitizer";
    return false;
  }
  *what = "heap bytes in use";
  return true;
}

bool handlesMeasured(const char** what) {
  *what = "open file descriptors";
  return true;
}

Snapshot take() {
  Snapshot snapshot;
  snapshot.memoryBytes = static_cast<long long>(mallinfo2().uordblks);
  // The count includes ".", ".." and the descriptor opendir itself holds, so compare snapshots
  // rather than reading one as exact.
  if (DIR* fds = opendir("/proc/self/fd")) {
    while (readdir(fds)) ++snapshot.handles;
    closedir(fds);
  }
  return snapshot;
}

}  // namespace processstats
