// The steps of the five peak followers, one at a time and in SSE lanes: the same IEEE operations
// lane by lane give the same bits.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <limits>

namespace followers {

constexpr float kFlushOffset = 1e-18f;
/// flushTiny leaves every float of at least this magnitude unchanged (half an ulp of 2^-35 is
/// 2^-59, more than 1e-18).
constexpr float kFlushIdentityFloor = 0x1p-35f;

/// The loop's denormal guard: magnitudes below about 5e-26 become 0.
inline float flushTiny(float x) {
  const float raised = x + kFlushOffset;
  return raised - kFlushOffset;
}

/// A peak follower: instant attack to a greater value, release by decay per frame. (Measured: a
/// branch-free blend here is slower than the branch, which mostly predicts "decay".)
inline float follow(float peak, float value, double decay) {
  return peak < value ? value : static_cast<float>(peak * decay);
}

/// The follower for values that may be NaN or infinite: it only takes a finite value, so an
/// infinite sample cannot pin the meter for good (NaN never compares greater anyway).
inline float followFinite(float peak, float value, double decay) {
  return follow(peak, std::fabs(value) <= std::numeric_limits<float>::max() ? value : 0.0f, decay);
}

/// The decayed peak, rounded as follow() rounds it, in the two low lanes (the upper ones 0).
inline __m128 decayLanes(__m128 peak, __m128d decay) {
  return _mm_cvtpd_ps(_mm_mul_pd(_mm_cvtps_pd(peak), decay));
}

/// follow() in the two low lanes of peak, for finite values and 0 <= decay < 1, with peaks that
/// are never negative (they start at +0 and only take greater values, or decay). The decayed peak
/// is then at most the peak, so where the value is taken it is the larger of the two:
/// max(value if taken else +0, decayed) is follow() without a blend. The upper lanes are not
/// multiplied, and hold only values and zeros.
inline __m128 followLanes(__m128 peak, __m128 value, __m128d decay) {
  const __m128 taken = _mm_and_ps(_mm_cmplt_ps(peak, value), value);
  return _mm_max_ps(taken, decayLanes(peak, decay));
}

/// followLanes in the lowest lane only, for a peak whose upper lanes are zero: they stay zero.
inline __m128 followLowLane(__m128 peak, __m128 value, __m128d decay) {
  const __m128 taken = _mm_and_ps(_mm_cmplt_ss(peak, value), value);
  const __m128 decayed = _mm_cvtsd_ss(peak, _mm_mul_sd(_mm_cvtps_pd(peak), decay));
  return _mm_max_ss(taken, decayed);
}

}  // namespace followers
