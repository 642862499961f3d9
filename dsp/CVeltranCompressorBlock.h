// CVeltranCompressor for a block of frames: the settings are read once, the state lives in
// locals (registers) while the block runs and goes back to the engine when the block ends. The
// results are bit for bit what computeGain gives frame by frame; they are only computed in
// another order. The engine's frame is three independent chains, and a block runs them as three
// stages over chunks of up to kMaxFrames frames:
//  1. Envelope: the envelope and, on every detector step, the window, the level and the envelope
//     that the step's gain computer sees;
//  2. targets(): the gain computer of every step of the chunk, two steps at a time in the lanes of
//     an SSE2 register; its logarithm and exponential feed only the output smoother, never the
//     envelope, so they run side by side instead of holding up the envelope's frame-to-frame
//     chain, and the loops of stages 1 and 3 make no call;
//  3. Smoother: the output smoother, taking each step's target from its frame on.
// Stages 1 and 3 go by units of four frames from detector phase 0, so the step is always a unit's
// last frame and no frame tests for it; frame() does everything for a single frame, for the few
// frames before the first unit and after the last. The process loop may run stage 1 of one chunk
// beside stage 3 of the one before: the two chains then overlap.
//
// Audio thread only. The settings are derived and read once per block: a block processed during
// a parameter change may use the old value of one control and the new value of another, but
// every coefficient it uses belongs to its control's value.
#pragma once

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "dsp/CVeltranCompressor.h"
#include "dsp/DetectorMath.h"

class CVeltranCompressorBlock {
public:
  /// The most frames in one chunk; a multiple of four, so every chunk starts at the same phase.
  static constexpr int kMaxFrames = 256;
  static constexpr int kUnitFrames = 4;
  static constexpr int kMaxUnits = kMaxFrames / kUnitFrames;

  /// Stage 1: the envelope and the detector window.
  struct Envelope {
    double attackCoef, releaseCoef;
    double attackComplement, releaseComplement;  // 1 - coef, as computeGain rounds it
    bool peak;                                   // Peak detection (mode above 0.5), else RMS
    /// Twice kGuardIdentityFloor while both coefficients are within 0..1, as every accepted
    /// control gives them; infinite otherwise. See unit().
    double unitFloor;
    DetectorWindow* window;
    double envelope;
    double level;                        // the last step's level
    double attackOffset, releaseOffset;  // (1 - coef) * level: they change only on a step
    double sum;
    uint32_t writeIndex;

    /// One frame's update, without the detector step. The 1e-18 guards are skipped where they
    /// are an identity (magnitudes of at least kGuardIdentityFloor), so the envelope's chain
    /// is one multiply and one add. Equal values release.
    __attribute__((always_inline)) void advance() {
      double e = envelope;
      if (__builtin_expect(!(detector::magnitude(e) >= detector::kGuardIdentityFloor), 0))
        e = detector::guard(e);
      e = e < level ? e * attackCoef + attackOffset : e * releaseCoef + releaseOffset;
      if (__builtin_expect(!(detector::magnitude(e) >= detector::kGuardIdentityFloor), 0))
        e = detector::guard(e);
      envelope = e;
    }

    /// The detector step that follows a step frame's update: the window and the level take the
    /// frame's (guarded) input pair. Returns the envelope, clamped at 0, that the step's gain
    /// computer sees (computeGain clamps a second time after the gain computer; a no-op).
    __attribute__((always_inline)) double step(float left, float right) {
      if (envelope < 0.0) envelope = 0.0;
      return stepAboveZero(left, right);
    }

    /// step() for an envelope known to be above 0.
    __attribute__((always_inline)) double stepAboveZero(float left, float right) {
      const double x = detector::input(left, right);
      const double v = detector::kEntryWeight * (peak ? detector::magnitude(x) : x * x);
      double* entry = window->entries + writeIndex;
      double s = sum - *entry + v;
      if (s < detector::kSilentSum) s = 0.0;
      sum = s;
      *entry = v;
      writeIndex = (writeIndex + 1) & (detector::kWindowLength - 1);
      // The sum is 0 or at least kSilentSum, so the square root needs no errno path. Dividing by
      // a power of two and multiplying by its reciprocal round alike.
      const __m128d mean = _mm_set_sd(s * (1.0 / detector::kWindowLength));
      level = _mm_cvtsd_f64(_mm_sqrt_sd(mean, mean));
      attackOffset = attackComplement * level;
      releaseOffset = releaseComplement * level;
      return envelope;
    }

    /// The four frames of a unit (phase 0 to 3) and the step after the last; stores the step's
    /// envelope. left and right are the unit's inputs.
    __attribute__((always_inline)) void unit(const float* left, const float* right, double* stepEnvelope) {
      unitStep(left[kUnitFrames - 1], right[kUnitFrames - 1], stepEnvelope);
    }

    /// unit() given only the (guarded) pair that the unit's step reads, its last frame's: the
    /// envelope's updates between steps read no input, so a detector on another signal (the key)
    /// needs no more of it.
    __attribute__((always_inline)) void unitStep(float stepLeft, float stepRight, double* stepEnvelope) {
      // With the envelope and the level both at least unitFloor (twice the guard floor, or
      // infinite unless the coefficients are within 0..1), each update is a mean of the two,
      // e a + (1 - a) L, up to three roundings, so the envelope stays above the guard floor
      // through the unit: every guard is an identity, and the clamp at 0 too. (Both are finite:
      // the level is the root of a finite sum, the envelope a mean of levels; a NaN envelope
      // fails the test, as std::min returns its first argument then.)
      if (__builtin_expect(std::min(envelope, level) >= unitFloor, 1)) {
        double e = envelope;
        e = e < level ? e * attackCoef + attackOffset : e * releaseCoef + releaseOffset;
        e = e < level ? e * attackCoef + attackOffset : e * releaseCoef + releaseOffset;
        e = e < level ? e * attackCoef + attackOffset : e * releaseCoef + releaseOffset;
        e = e < level ? e * attackCoef + attackOffset : e * releaseCoef + releaseOffset;
        envelope = e;
        *stepEnvelope = stepAboveZero(stepLeft, stepRight);
      } else {
        for (int i = 0; i < kUnitFrames; ++i) advance();
        *stepEnvelope = step(stepLeft, stepRight);
      }
    }
  };

  /// Stage 3: the output smoother. The gain lives in the low lane of a register, so that the
  /// unit's four floats are packed without a round trip through memory.
  struct Smoother {
    __m128d coef;        // the weight on the previous gain
    __m128d complement;  // the weight on the target
    __m128d gain;
    __m128d weighted;  // target * complement
    double target;     // the last step's target

    __attribute__((always_inline)) __m128 next(__m128 lanes) {
      gain = _mm_add_sd(weighted, _mm_mul_sd(coef, gain));
      return _mm_cvtsd_ss(lanes, gain);
    }
    float next() { return _mm_cvtss_f32(next(_mm_setzero_ps())); }
    void retarget(double t) {
      target = t;
      weighted = _mm_mul_sd(_mm_set_sd(t), complement);
    }
    /// The gains of a unit, as floats: the first three frames still use the last target, the
    /// step frame takes the unit's new one.
    __attribute__((always_inline)) __m128 unit(double newTarget) {
      const __m128 g0 = next(_mm_castpd_ps(gain));
      const __m128 g1 = next(g0);
      const __m128 g2 = next(g1);
      retarget(newTarget);
      const __m128 g3 = next(g2);
      return _mm_movelh_ps(_mm_unpacklo_ps(g0, g1), _mm_unpacklo_ps(g2, g3));
    }
  };

  /// Brings the engine's derived settings up to date and takes them, with the state, for the block.
  explicit CVeltranCompressorBlock(CVeltranCompressor& engine);
  /// Gives the state back to the engine.
  ~CVeltranCompressorBlock();
  CVeltranCompressorBlock(const CVeltranCompressorBlock&) = delete;
  CVeltranCompressorBlock& operator=(const CVeltranCompressorBlock&) = delete;

  /// Frames to go until detector phase 0, where a unit can start: 0 to 3.
  int framesToUnit() const { return static_cast<int>((0u - counter) & 3u); }
  /// One frame through all three stages: the same gain as engine.computeGain(left, right). The
  /// pair is only what the detector listens to: the frame's guarded inputs, or the key's.
  float frame(float left, float right);
  /// Counts units that stages 1 and 3 processed (the detector phase follows frames).
  void unitsDone(int units) { counter += static_cast<uint32_t>(units * kUnitFrames); }
  /// Stage 2 for the steps of a chunk, in place: each envelope becomes its gain target. Call it
  /// once the smoother (stage 3) has taken every earlier target. Returns a bound that no gain of
  /// the chunk (stage 3 through its units) exceeds: 1 or less for ratios of 1:1 and above.
  double targets(double* steps, int count, const Smoother& current);

  Envelope envelope;
  Smoother smoother;

private:
  double target(double stepEnvelope, double previous) const {
    return detector::keepFinite(
        detector::gainTarget(stepEnvelope, kneeLow, kneeHigh, thresholdDb, slope, kneeHalfWidthDb), previous);
  }

  CVeltranCompressor& engine;
  const double kneeLow;
  const double kneeHigh;
  const double thresholdDb;
  const double slope;
  const double kneeHalfWidthDb;
  double lastTarget;  // stage 2's, ahead of the smoother's by up to a chunk
  uint32_t counter;
};
