#include "crosstarget/UlpComparison.h"

#include <cmath>
#include <cstring>

namespace {

// Maps a float's bits to an integer that grows with the value, with -0 and +0 on the same point.
int64_t orderedBits(float value) {
  int32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits < 0 ? -static_cast<int64_t>(bits & 0x7fffffff) : static_cast<int64_t>(bits);
}

}  // namespace

uint64_t UlpComparison::ulpDistance(float a, float b) {
  if (std::isnan(a) || std::isnan(b)) return UINT64_MAX;
  const int64_t d = orderedBits(a) - orderedBits(b);
  return static_cast<uint64_t>(d < 0 ? -d : d);
}

void UlpComparison::add(float reference, float other) {
  const bool finite = std::isfinite(reference) && std::isfinite(other);
  const uint64_t distance = finite ? ulpDistance(reference, other) : UINT64_MAX;
  invalid += !finite;
  if (distance != 0) {
    ++differ;
    if (distance > maxUlp) {
      maxUlp = distance;
      maxAt = count;
    }
    if (finite) {
      const double absolute = std::fabs(static_cast<double>(reference) - static_cast<double>(other));
      if (absolute > maxAbsolute) maxAbsolute = absolute;
    }
  }
  ++count;
}
