// The detector's moving average, and the length that sizes it.
#pragma once

#include <cstdint>

namespace detector {

/// The window's length in decimated detector inputs. The block loop wraps the write index with a
/// mask of kWindowLength - 1 where the per-frame engine takes it modulo kWindowLength: the two
/// agree only for a power of two.
constexpr int kWindowLength = 64;
static_assert(kWindowLength > 0 && (kWindowLength & (kWindowLength - 1)) == 0,
              "the detector window's length must be a power of two");

}  // namespace detector

/// The detector's moving average: the last kWindowLength decimated detector inputs, each already
/// times 0.25.
struct DetectorWindow {
  double entries[detector::kWindowLength];
  int32_t writeIndex;  // entry to replace next, 0 to kWindowLength - 1
  double sum;          // running sum of the entries
};
