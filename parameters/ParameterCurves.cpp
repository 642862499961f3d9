#include "parameters/ParameterCurves.h"

#include <cmath>

namespace curves {

namespace {

// The inverse cube's exponent is one third as a 32-bit float (0.33333334), not as a double.
const double kOneThird = static_cast<double>(1.0f / 3.0f);
const double kLn2 = std::log(2.0);

}  // namespace

bool isMapped(int curve) {
  return curve >= kLinear && curve <= kLogarithmic;
}

float forward(const Range& r, float position) {
  const double x = position;
  const double min = r.minValue;
  const double max = r.maxValue;
  const double span = max - min;
  switch (r.curve) {
    case kLinear:
      return static_cast<float>(min + x * span);
    case kStepped: {
      const double t = min + x * span;
      return static_cast<float>(t >= 0.0 ? std::trunc(t + 0.001) : std::trunc(t - 0.001));
    }
    case kSquareRoot:
      return static_cast<float>(min + std::sqrt(x) * span);
    case kSquare:
      return static_cast<float>(min + x * x * span);
    case kCube:
      return static_cast<float>(min + x * x * x * span);
    case kPower:
      return static_cast<float>(min + std::pow(x, static_cast<double>(r.exponent)) * span);
    case kExponential:
      return static_cast<float>(std::exp(x * std::log(span + 1.0)) + min - 1.0);
    case kLogarithmic:
      return static_cast<float>(min * std::pow(2.0, x * std::log(max / min) / kLn2));
    default:
      return 0.0f;
  }
}

float inverse(const Range& r, float value) {
  const double v = value;
  const double min = r.minValue;
  const double max = r.maxValue;
  const double f = (v - min) / (max - min);
  switch (r.curve) {
    case kLinear:
    case kStepped:
      return static_cast<float>(f);
    case kSquareRoot:
      return static_cast<float>(f * f);
    case kSquare:
      return static_cast<float>(std::sqrt(f));
    case kCube:
      return static_cast<float>(std::pow(f, kOneThird));
    case kPower: {
      // The reciprocal exponent is rounded to a 32-bit float before it is used.
      const double reciprocal = static_cast<float>(1.0 / static_cast<double>(r.exponent));
      return static_cast<float>(std::pow(f, reciprocal));
    }
    case kExponential:
      return static_cast<float>(std::log(v + 1.0 - min) / std::log(max + 1.0 - min));
    case kLogarithmic:
      return static_cast<float>(std::log2(v / min) / std::log2(max / min));
    default:
      return 0.0f;
  }
}

}  // namespace curves
