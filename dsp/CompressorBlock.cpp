#include "dsp/CompressorBlock.h"

CompressorBlock::CompressorBlock(CVeltranCompressor& e)
    : engine((e.refreshSettings(), e)),
      kneeLow(e.settings.kneeLow),
      kneeHigh(e.settings.kneeHigh),
      thresholdDb(e.settings.thresholdDb),
      slope(e.settings.slope),
      kneeHalfWidthDb(e.kneeHalfWidthDb),
      lastTarget(e.gainTarget),
      counter(e.sampleCounter) {
  const CompressorSettings& s = e.settings;
  envelope.attackCoef = s.attackCoef;
  envelope.releaseCoef = s.releaseCoef;
  envelope.attackComplement = 1.0 - s.attackCoef;
  envelope.releaseComplement = 1.0 - s.releaseCoef;
  envelope.peak = s.detectorMode > 0.5;
  const bool inRange =
      s.attackCoef >= 0.0 && s.attackCoef <= 1.0 && s.releaseCoef >= 0.0 && s.releaseCoef <= 1.0;
  envelope.unitFloor =
      inRange ? 2.0 * detector::kGuardIdentityFloor : std::numeric_limits<double>::infinity();
  envelope.window = e.window;
  envelope.envelope = e.envelope;
  envelope.level = e.level;
  // computeGain forms (1 - a) * level on every frame; the same product, once per step.
  envelope.attackOffset = envelope.attackComplement * e.level;
  envelope.releaseOffset = envelope.releaseComplement * e.level;
  envelope.sum = e.window->sum;
  envelope.writeIndex = static_cast<uint32_t>(e.window->writeIndex);

  smoother.coef = _mm_set_sd(s.gainSmoothCoef);
  smoother.complement = _mm_set_sd(s.gainSmoothComplement);
  smoother.gain = _mm_set_sd(e.gain);
  smoother.retarget(e.gainTarget);
}

CompressorBlock::~CompressorBlock() {
  engine.envelope = envelope.envelope;
  engine.level = envelope.level;
  engine.window->sum = envelope.sum;
  engine.window->writeIndex = static_cast<int32_t>(envelope.writeIndex);
  engine.gain = _mm_cvtsd_f64(smoother.gain);
  engine.gainTarget = smoother.target;
  engine.sampleCounter = counter;
}

float CompressorBlock::frame(float left, float right) {
  envelope.advance();
  // The detector runs where the call counter, before its increment, is 3 modulo 4.
  if ((counter++ & 3u) == 3u) {
    lastTarget = target(envelope.step(left, right), lastTarget);
    smoother.retarget(lastTarget);
  }
  return smoother.next();
}

double CompressorBlock::targets(double* steps, int count, const Smoother& current) {
  // The settings are copied into locals: the calls could change any member, as far as the
  // compiler knows, and it would load them again after each one.
  const double low = kneeLow, high = kneeHigh, threshold = thresholdDb, ratioSlope = slope,
               halfWidth = kneeHalfWidthDb;
  // All logarithms first, then all exponentials: within each loop the calls do not depend on
  // one another, so the processor overlaps them. Only a target too large for the state falls
  // back on the one before it.
  double envelopeDb[kMaxUnits];
  for (int s = 0; s < count; ++s)
    if (!(steps[s] <= low)) envelopeDb[s] = detector::envelopeDb(steps[s]);
  double t = lastTarget;
  const double gain = _mm_cvtsd_f64(current.gain);
  double bound = gain > current.target ? gain : current.target;
  for (int s = 0; s < count; ++s) {
    const double target = steps[s] <= low ? 1.0  // exactly, without taking a logarithm
                                          : detector::gainTargetAboveKnee(steps[s], envelopeDb[s], high,
                                                                          threshold, ratioSlope, halfWidth);
    t = detector::keepFinite(target, t);
    steps[s] = t;
    if (t > bound) bound = t;
  }
  lastTarget = t;
  // Each gain is a weighted mean of a target and the gain before it, up to rounding.
  return bound * (1.0 + 0x1p-40);
}
