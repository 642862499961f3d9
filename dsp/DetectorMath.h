// The steps of the compressor's detector and gain computer that the per-frame engine and its
// block form share, so that both round exactly alike.
#pragma once

#include <emmintrin.h>

#include <cmath>
#include <limits>

#include "dsp/DetectorWindow.h"
#include "dsp/ElementaryFunctions.h"

namespace detector {

/// The denormal guard's offset: the single-precision value of 1e-18, used in double arithmetic.
constexpr double kGuardOffset = static_cast<double>(1e-18f);
/// Adding and subtracting kGuardOffset leaves every double of at least this magnitude unchanged
/// (half an ulp of 2^-6 is 2^-59, more than kGuardOffset, about 2^-59.8).
constexpr double kGuardIdentityFloor = 0.015625;
/// A window sum below this is silence (it also catches a sum driven negative by rounding).
constexpr double kSilentSum = 1e-6;
constexpr double kEntryWeight = 0.25;
/// The soft knee spans this many dB either side of the threshold: the knee edges are derived
/// from it and the gain computer's quadratic is scaled by it.
constexpr double kKneeHalfWidthDb = 1.0;
/// 20 / ln(10): ln(envelope) times this is the envelope in dB.
constexpr double kDbPerNeper = 8.685889638065037;
/// ln(10) / 20: dB times this is the natural logarithm of the linear gain.
constexpr double kNeperPerDb = 0.11512925464970228;

/// |x| for a double. mingw's 32-bit math.h makes fabs(double) an x87 instruction, a round trip
/// through memory in SSE code; the builtin is a mask on every target. The same bits either way.
inline double magnitude(double x) {
  return __builtin_fabs(x);
}

/// Keeps recursive state out of denormal numbers: tiny magnitudes collapse to 0.
inline double guard(double x) {
  return (x + kGuardOffset) - kGuardOffset;
}

/// The larger of the two samples as signed numbers, not the larger magnitude. A NaN or infinite
/// result enters the detector as 0: the window sum and the envelope are recursive, and one such
/// value would otherwise stay in them for good.
inline double input(float left, float right) {
  const float x = right > left ? right : left;
  return std::fabs(x) <= std::numeric_limits<float>::max() ? x : 0.0f;
}

/// The detector value: |x| in Peak mode (mode above 0.5), x squared otherwise (0.5 is RMS).
/// Double arithmetic, so a full-range float never overflows the window.
inline double value(double x, double mode) {
  return mode > 0.5 ? magnitude(x) : x * x;
}

/// The first half of the gain computer: the envelope (linear, above the knee's low edge) in dB.
inline double envelopeDb(double envelope) {
  return elementary::log(envelope) * kDbPerNeper;
}

/// The second half of the gain computer, for an envelope above the knee's low edge and its dB.
inline double gainTargetAboveKnee(double envelope, double envelopeDb, double kneeHigh, double thresholdDb,
                                  double slope, double kneeHalfWidthDb) {
  double gainDb;
  if (envelope >= kneeHigh) {
    gainDb = slope * (thresholdDb - envelopeDb);
  } else {
    // The knee's position rounded to float, as the gains have always been computed.
    const float f = static_cast<float>((envelopeDb - (thresholdDb - kneeHalfWidthDb)) / kneeHalfWidthDb);
    gainDb = -0.25 * slope * kneeHalfWidthDb * f * f;
  }
  return elementary::exp(gainDb * kNeperPerDb);
}

/// The gain computer on a non-negative envelope (linear): a 2 * kneeHalfWidth dB quadratic knee
/// centred on the threshold, then the straight line of the given slope. Never above 1.
inline double gainTarget(double envelope, double kneeLow, double kneeHigh, double thresholdDb, double slope,
                         double kneeHalfWidthDb) {
  if (envelope <= kneeLow) return 1.0;  // exactly, without taking a logarithm
  return gainTargetAboveKnee(envelope, envelopeDb(envelope), kneeHigh, thresholdDb, slope, kneeHalfWidthDb);
}

/// gainTarget() for two envelopes at once, in the lanes of an SSE2 register: lane by lane the same
/// steps, so the same bits. It comes in parts, for loops that each take one part of every pair of
/// a chunk (see elementary::logStart): logPart(), decibels(), exponent(), expPart(), target(). A
/// pair whose logarithm or exponential leaves the functions' common steps (logPart() and expPart()
/// tell) goes through gainTarget() instead, singly; the parts still take it, with values that mean
/// nothing. The settings are put in both lanes once, for many pairs.
class CVeltranGainComputerPair {
public:
  CVeltranGainComputerPair(double kneeLow, double kneeHigh, double thresholdDb, double ratioSlope,
                           double kneeHalfWidthDb)
      : low(_mm_set1_pd(kneeLow)),
        high(_mm_set1_pd(kneeHigh)),
        threshold(_mm_set1_pd(thresholdDb)),
        slope(_mm_set1_pd(ratioSlope)),
        kneeStart(_mm_set1_pd(thresholdDb - kneeHalfWidthDb)),
        halfWidth(_mm_set1_pd(kneeHalfWidthDb)),
        kneeScale(_mm_set1_pd(-0.25 * ratioSlope * kneeHalfWidthDb)),
        dbPerNeper(_mm_set1_pd(kDbPerNeper)),
        neperPerDb(_mm_set1_pd(kNeperPerDb)),
        one(_mm_set1_pd(1.0)),
        kneeLow(kneeLow),
        kneeHigh(kneeHigh),
        thresholdDb(thresholdDb),
        ratioSlope(ratioSlope),
        kneeHalfWidthDb(kneeHalfWidthDb) {}

  /// All ones in the lanes at or below the knee's low edge, whose targets are exactly 1.
  __attribute__((always_inline)) __m128d below(__m128d envelope) const { return _mm_cmple_pd(envelope, low); }

  /// The logarithm's first part. Returns all ones in the lanes that take the logarithm's common
  /// steps or need none: a lane at or below the knee's low edge gets exactly 1 from target(),
  /// whatever its logarithm.
  __attribute__((always_inline)) __m128d logPart(__m128d envelope, elementary::LogParts& out) const {
    out = elementary::logStart(envelope);
    return _mm_or_pd(elementary::logCommonRange(envelope), below(envelope));
  }

  /// The envelopes in dB.
  __attribute__((always_inline)) __m128d decibels(const elementary::LogParts& log) const {
    return _mm_mul_pd(elementary::logFinish(log), dbPerNeper);
  }

  /// The gains in dB (the straight line above the knee, or the knee), and the exponent of e that
  /// is each target.
  __attribute__((always_inline)) __m128d exponent(__m128d envelope, __m128d db) const {
    __m128d gainDb = _mm_mul_pd(slope, _mm_sub_pd(threshold, db));
    const __m128d straight = _mm_cmpge_pd(envelope, high);
    if (_mm_movemask_pd(_mm_or_pd(straight, below(envelope))) != 3) {
      // The knee's position rounded to float, as in gainTargetAboveKnee().
      const __m128d f = _mm_cvtps_pd(_mm_cvtpd_ps(_mm_div_pd(_mm_sub_pd(db, kneeStart), halfWidth)));
      const __m128d knee = _mm_mul_pd(_mm_mul_pd(kneeScale, f), f);
      gainDb = _mm_or_pd(_mm_and_pd(straight, gainDb), _mm_andnot_pd(straight, knee));
    }
    return _mm_mul_pd(gainDb, neperPerDb);
  }

  /// The exponential's first part. Returns all ones in the lanes that take the exponential's
  /// common steps or need none (see logPart()).
  __attribute__((always_inline)) __m128d expPart(__m128d envelope, __m128d exponent,
                                                 elementary::ExpParts& out) const {
    out = elementary::expStart(exponent);
    return _mm_or_pd(elementary::expCommonRange(exponent), below(envelope));
  }

  /// The targets.
  __attribute__((always_inline)) __m128d target(__m128d envelope, const elementary::ExpParts& exp) const {
    const __m128d lanesBelow = below(envelope);
    return _mm_or_pd(_mm_andnot_pd(lanesBelow, elementary::expFinish(exp)), _mm_and_pd(lanesBelow, one));
  }

  /// The targets through gainTarget(), lane by lane.
  __m128d singly(__m128d envelope) const {
    const double e0 = _mm_cvtsd_f64(envelope), e1 = _mm_cvtsd_f64(_mm_unpackhi_pd(envelope, envelope));
    return _mm_setr_pd(gainTarget(e0, kneeLow, kneeHigh, thresholdDb, ratioSlope, kneeHalfWidthDb),
                       gainTarget(e1, kneeLow, kneeHigh, thresholdDb, ratioSlope, kneeHalfWidthDb));
  }

  /// All the parts, for one pair.
  __m128d operator()(__m128d envelope) const {
    elementary::LogParts log;
    elementary::ExpParts exp;
    const __m128d logged = logPart(envelope, log);
    const __m128d exponentiated = expPart(envelope, exponent(envelope, decibels(log)), exp);
    if (_mm_movemask_pd(_mm_and_pd(logged, exponentiated)) != 3) return singly(envelope);
    return target(envelope, exp);
  }

private:
  __m128d low, high, threshold, slope, kneeStart, halfWidth, kneeScale, dbPerNeper, neperPerDb, one;
  double kneeLow, kneeHigh, thresholdDb, ratioSlope, kneeHalfWidthDb;
};

/// The largest gain target the state takes. Far above any gain a ratio of 1:1 or more gives (at
/// most 1), and low enough that the output smoother's sum of two weighted gains never overflows.
constexpr double kLargestGainTarget = 0x1p1000;

/// The gain computer's result as the state takes it: a target above kLargestGainTarget (or NaN)
/// keeps the previous one. Only a ratio below 1:1 asks for upward gain that can grow that far; holding the
/// last target is what the output did a moment ago, and the smoother carries on from it once the
/// level allows a finite target again.
inline double keepFinite(double target, double previous) {
  return target <= kLargestGainTarget ? target : previous;
}

}  // namespace detector
