// The power of the engine's control curves, with the rounding steps that map stored settings to
// the same times and ratios on every target.
#pragma once

#include <cmath>

/// base^n evaluated as 2^q with q = n ln(base) / ln(2): the two logarithms are rounded to float,
/// n ln(base) / ln(2) is computed in double and q rounded to float, and 2^q is rounded to float.
/// (The editor's status line has a power of its own with other steps; the two need not agree.)
inline double floatStepPower(double base, double n) {
  const float lnBase = static_cast<float>(std::log(base));
  const float ln2 = static_cast<float>(std::log(2.0));
  const float q = static_cast<float>(n * lnBase / ln2);
  return static_cast<float>(std::exp2(static_cast<double>(q)));
}
