// CVeltranCompressor for a block of frames: the settings are read once, the state lives in
// locals (registers) while the block runs and goes back to the engine when the block ends.
// gains() returns bit for bit what computeGain would, frame by frame; it is only faster:
//  - it runs in three passes over up to kMaxFrames frames: the envelope with the detector's
//    window and level; the gain computer of every detector step; the output smoother. The gain
//    computer's logarithm and exponential feed only the output smoother, never the envelope, so
//    they run side by side instead of holding up the envelope's frame-to-frame chain, and the
//    two chains' loops make no call that would push their state out of registers;
//  - (1 - a) * level and gainTarget * gainSmoothComplement change only on a detector step, so
//    they are computed there, once per four frames, instead of on every frame;
//  - the 1e-18 guards are skipped while the envelope is at least 2^-6, where they are an
//    identity, which takes two additions off the envelope's chain;
//  - the detector input is only looked at on a detector step.
// Audio thread only. The settings are derived and read once per block: a block processed during
// a parameter change may use the old value of one control and the new value of another, but
// every coefficient it uses belongs to its control's value.
#pragma once

#include <cmath>
#include <cstdint>

#include "dsp/CVeltranCompressor.h"
#include "dsp/DetectorMath.h"

class CompressorBlock {
public:
  /// The most frames that one call of gains() takes.
  static constexpr int kMaxFrames = 256;

  /// Brings the engine's derived settings up to date and takes them, with the state, for the block.
  explicit CompressorBlock(CVeltranCompressor& engine)
      : engine((engine.refreshSettings(), engine)),
        attackCoef(engine.settings.attackCoef),
        releaseCoef(engine.settings.releaseCoef),
        gainSmoothCoef(engine.settings.gainSmoothCoef),
        gainSmoothComplement(engine.settings.gainSmoothComplement),
        detectorMode(engine.settings.detectorMode),
        kneeLow(engine.settings.kneeLow),
        kneeHigh(engine.settings.kneeHigh),
        thresholdDb(engine.settings.thresholdDb),
        slope(engine.settings.slope),
        gain(engine.gain),
        envelope(engine.envelope),
        level(engine.level),
        gainTarget(engine.gainTarget),
        counter(engine.sampleCounter) {}

  ~CompressorBlock() {
    engine.gain = gain;
    engine.envelope = envelope;
    engine.level = level;
    engine.gainTarget = gainTarget;
    engine.sampleCounter = counter;
  }

  CompressorBlock(const CompressorBlock&) = delete;
  CompressorBlock& operator=(const CompressorBlock&) = delete;

  /// The gains of the next n frames (n at most kMaxFrames) into gains: the same results and
  /// state as n calls of engine.computeGain(left[i], right[i]). Returns a bound that no gain
  /// written exceeds (1 or less for ratios of 1:1 and above).
  double gains(const float* left, const float* right, int n, float* gains);

private:
  CVeltranCompressor& engine;
  const double attackCoef;
  const double releaseCoef;
  const double gainSmoothCoef;
  const double gainSmoothComplement;
  const double detectorMode;
  const double kneeLow;
  const double kneeHigh;
  const double thresholdDb;
  const double slope;

  double gain;
  double envelope;
  double level;
  double gainTarget;
  uint32_t counter;
};
