// Sample-by-sample comparison of two renders in units in the last place (ulp) of a float.
//
// The targets share every arithmetic step but not their maths libraries: exp, log and pow may
// round a few results differently in the last bit, and the difference can carry through the
// recursive detector by a few ulp. A wrong instruction selection or a changed rounding step
// gives far larger differences.
#pragma once

#include <cstddef>
#include <cstdint>

class UlpComparison {
public:
  /// Steps between two floats along the number line: 0 for equal values (+0 and -0 too),
  /// 1 for neighbours, across zero as well. UINT64_MAX when either is NaN.
  static uint64_t ulpDistance(float a, float b);

  /// Compares one sample of the reference with the same sample of the other render.
  void add(float reference, float other);

  size_t compared() const { return count; }
  size_t differing() const { return differ; }
  /// Values that are NaN or infinite in either render; each also counts as differing.
  size_t nonFinite() const { return invalid; }
  uint64_t largestUlp() const { return maxUlp; }
  double largestAbsolute() const { return maxAbsolute; }
  /// Position of the first sample with the largest distance (0 when none differ).
  size_t largestAt() const { return maxAt; }

private:
  size_t count = 0;
  size_t differ = 0;
  size_t invalid = 0;
  uint64_t maxUlp = 0;
  double maxAbsolute = 0;
  size_t maxAt = 0;
};
