#include "dsp/CompressorBlock.h"

double CompressorBlock::gains(const float* left, const float* right, int n, float* gains) {
  // The detector steps fall where the call counter, before its increment, is 3 modulo 4.
  const int firstStep = static_cast<int>((3u - (counter & 3u)) & 3u);
  double stepEnvelope[kMaxFrames / 4 + 1];
  double stepTarget[kMaxFrames / 4 + 1];
  int steps = 0;

  // Pass 1: the envelope, and the window and level of every detector step, recording the
  // envelope (clamped at 0) that each step's gain computer sees. The envelope moves towards the
  // level of the last step, up to three frames old.
  DetectorWindow& w = *engine.window;
  double sum = w.sum;
  int writeIndex = w.writeIndex;
  double e = envelope;
  double attackOffset = (1.0 - attackCoef) * level;
  double releaseOffset = (1.0 - releaseCoef) * level;
  for (int i = 0, nextStep = firstStep; i < n; ++i) {
    if (__builtin_expect(!(std::fabs(e) >= detector::kGuardIdentityFloor), 0)) e = detector::guard(e);
    // Equal values release. Between steps the level stands still and the envelope moves towards
    // it, so this choice rarely flips: a branch beats a blend here.
    const bool rising = e < level;
    e = e * (rising ? attackCoef : releaseCoef) + (rising ? attackOffset : releaseOffset);
    if (__builtin_expect(!(std::fabs(e) >= detector::kGuardIdentityFloor), 0)) e = detector::guard(e);
    if (i == nextStep) {
      nextStep += 4;
      // computeGain clamps a second time after the gain computer; that one is a no-op.
      if (e < 0.0) e = 0.0;
      const double v = detector::kEntryWeight * detector::value(detector::input(left[i], right[i]), detectorMode);
      sum = sum - w.entries[writeIndex] + v;
      if (sum < detector::kSilentSum) sum = 0.0;
      w.entries[writeIndex] = v;
      writeIndex = (writeIndex + 1) % detector::kWindowLength;
      level = std::sqrt(sum / detector::kWindowLength);
      attackOffset = (1.0 - attackCoef) * level;
      releaseOffset = (1.0 - releaseCoef) * level;
      stepEnvelope[steps++] = e;
    }
  }
  w.sum = sum;
  w.writeIndex = writeIndex;
  envelope = e;

  // Pass 2: the gain computer of every step. The logarithms and exponentials do not depend on
  // one another; only a target too large for the state falls back on the one before it.
  double target = gainTarget;
  double bound = gain > gainTarget ? gain : gainTarget;
  for (int s = 0; s < steps; ++s) {
    target = detector::keepFinite(
        detector::gainTarget(stepEnvelope[s], kneeLow, kneeHigh, thresholdDb, slope, engine.kneeHalfWidthDb), target);
    stepTarget[s] = target;
    if (target > bound) bound = target;
  }

  // Pass 3: the output smoother, taking each step's target from its frame on.
  double g = gain;
  double smoothedTarget = gainTarget * gainSmoothComplement;
  for (int i = 0, s = 0, nextStep = firstStep; i < n; ++i) {
    if (i == nextStep) {
      nextStep += 4;
      smoothedTarget = stepTarget[s++] * gainSmoothComplement;
    }
    g = smoothedTarget + gainSmoothCoef * g;
    gains[i] = static_cast<float>(g);
  }
  if (steps > 0) gainTarget = stepTarget[steps - 1];
  gain = g;
  counter += static_cast<uint32_t>(n);
  // Each gain is a weighted mean of a target and the gain before it, up to rounding.
  return bound * (1.0 + 0x1p-40);
}
