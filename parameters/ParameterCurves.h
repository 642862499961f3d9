// The eight curves between a normalised position (0..1) and a real value.
// The arithmetic is double precision; every result is rounded to a 32-bit float. Nothing clamps:
// positions outside 0..1 extrapolate, and roots or logarithms of negative numbers give NaN.
#pragma once

namespace curves {

enum Curve {
  kNone = 0,  // stores nothing, reads back 0
  kLinear = 1,
  kStepped = 2,  // whole numbers: the linear value truncated after a 0.001 tolerance away from zero
  kSquareRoot = 3,
  kSquare = 4,
  kCube = 5,
  kPower = 6,  // x raised to the record's exponent
  kExponential = 7,
  kLogarithmic = 8,
};

struct Range {
  int curve;
  float minValue;
  float maxValue;
  float exponent;
};

/// Whether the curve code is one of 1..8; the others map nothing.
bool isMapped(int curve);
/// The real value at position x.
float forward(const Range& range, float x);
/// The position of real value v.
float inverse(const Range& range, float v);

}  // namespace curves
