// CVeltranCompressor for a block of frames: the settings are read once, the state lives in
// locals (registers) while the block runs and goes back to the engine when the block ends.
// step() returns bit for bit what computeGain would; it is only faster:
//  - (1 - a) * level and gainTarget * gainSmoothComplement change only on a detector step, so
//    they are computed there, once per four frames, instead of on every frame;
//  - the 1e-18 guards are skipped while the envelope is at least 2^-6, where they are an
//    identity, which takes two additions off the envelope's frame-to-frame chain;
//  - the per-frame part is inlined into the caller's loop; the detector step, once per four
//    frames, is a call (it calls log and exp anyway), so the frame-to-frame state stays in
//    registers;
//  - the detector input is only looked at on a detector step.
// Audio thread only. The attack, release and smoothing settings are read once per block, the
// detector's on each detector step; a block processed during a parameter change may mix them.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/CVeltranCompressor.h"
#include "dsp/DetectorMath.h"

class CompressorBlock {
public:
  explicit CompressorBlock(CVeltranCompressor& engine)
      : engine(engine),
        attackCoef(engine.attackCoef.load(relaxed)),
        releaseCoef(engine.releaseCoef.load(relaxed)),
        gainSmoothCoef(engine.gainSmoothCoef.load(relaxed)),
        gainSmoothComplement(engine.gainSmoothComplement.load(relaxed)),
        gain(engine.gain),
        envelope(engine.envelope),
        level(engine.level),
        gainTarget(engine.gainTarget),
        counter(engine.sampleCounter) {
    levelChanged();
    targetChanged();
  }

  ~CompressorBlock() {
    engine.gain = gain;
    engine.envelope = envelope;
    engine.level = level;
    engine.gainTarget = gainTarget;
    engine.sampleCounter = counter;
  }

  CompressorBlock(const CompressorBlock&) = delete;
  CompressorBlock& operator=(const CompressorBlock&) = delete;

  /// One frame: the same result and state as engine.computeGain(left, right).
  __attribute__((always_inline)) double step(float left, float right) {
    double e = envelope;
    if (__builtin_expect(!(std::fabs(e) >= detector::kGuardIdentityFloor), 0)) e = detector::guard(e);
    // Equal values release. Between detector steps the level stands still and the envelope
    // moves towards it, so this choice rarely flips: a branch beats a blend here.
    const bool rising = e < level;
    e = e * (rising ? attackCoef : releaseCoef) + (rising ? attackOffset : releaseOffset);
    if (__builtin_expect(!(std::fabs(e) >= detector::kGuardIdentityFloor), 0)) e = detector::guard(e);

    if ((counter++ & 3u) == 3u) {
      // computeGain clamps a second time after the gain computer; that one is a no-op.
      if (e < 0.0) e = 0.0;
      const DetectorStep d = detectorStep(engine, e, left, right);
      level = d.level;
      gainTarget = d.gainTarget;
      levelChanged();
      targetChanged();
    }
    envelope = e;
    gain = smoothedTarget + gainSmoothCoef * gain;
    return gain;
  }

private:
  static constexpr auto relaxed = std::memory_order_relaxed;

  /// Two doubles: returned in registers, so the call stays off the envelope's chain.
  struct DetectorStep {
    double level;
    double gainTarget;
  };
  /// Window, level and gain computer on this frame's (clamped) envelope, as computeGain does them.
  static DetectorStep detectorStep(CVeltranCompressor& engine, double envelope, float left, float right);

  void levelChanged() {
    attackOffset = (1.0 - attackCoef) * level;
    releaseOffset = (1.0 - releaseCoef) * level;
  }
  void targetChanged() { smoothedTarget = gainTarget * gainSmoothComplement; }

  CVeltranCompressor& engine;
  const double attackCoef;
  const double releaseCoef;
  const double gainSmoothCoef;
  const double gainSmoothComplement;

  double gain;
  double envelope;
  double level;
  double gainTarget;
  uint32_t counter;

  double attackOffset = 0;   // (1 - attackCoef) * level
  double releaseOffset = 0;  // (1 - releaseCoef) * level
  double smoothedTarget = 0;  // gainTarget * gainSmoothComplement
};
