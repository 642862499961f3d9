#include "dsp/CVeltranCompressorBlock.h"

CVeltranCompressorBlock::CVeltranCompressorBlock(CVeltranCompressor& e)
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

CVeltranCompressorBlock::~CVeltranCompressorBlock() {
  engine.envelope = envelope.envelope;
  engine.level = envelope.level;
  engine.window->sum = envelope.sum;
  engine.window->writeIndex = static_cast<int32_t>(envelope.writeIndex);
  engine.gain = _mm_cvtsd_f64(smoother.gain);
  engine.gainTarget = smoother.target;
  engine.sampleCounter = counter;
}

float CVeltranCompressorBlock::frame(float left, float right) {
  envelope.advance();
  // The detector runs where the call counter, before its increment, is 3 modulo 4.
  if ((counter++ & 3u) == 3u) {
    lastTarget = target(envelope.step(left, right), lastTarget);
    smoother.retarget(lastTarget);
  }
  return smoother.next();
}

double CVeltranCompressorBlock::targets(double* steps, int count, const Smoother& current) {
  const detector::CVeltranGainComputerPair pair(kneeLow, kneeHigh, thresholdDb, slope, kneeHalfWidthDb);
  const __m128d all = _mm_castsi128_pd(_mm_set1_epi32(-1));
  const __m128d limit = _mm_set1_pd(detector::kLargestGainTarget);
  __m128d largest = _mm_max_sd(current.gain, _mm_set_sd(current.target));
  __m128d within = all;
  const auto take = [&](double* at, __m128d t) {
    _mm_storeu_pd(at, t);
    largest = _mm_max_pd(largest, t);
    within = _mm_and_pd(within, _mm_cmple_pd(t, limit));
  };
  // The gain computer two steps at a time, in loops that each take one part of every pair: the
  // pairs do not depend on one another, and each loop's chain of steps is short, so the processor
  // overlaps many of them. Nearly always every pair takes the functions' common steps; when one
  // does not, the chunk's pairs are worked out again, each as a whole.
  const int pairs = count / 2;
  elementary::LogParts logs[kMaxUnits / 2];
  alignas(16) double envelopes[kMaxUnits];
  alignas(16) double decibels[kMaxUnits];
  __m128d common = all, below = all;
  for (int p = 0; p < pairs; ++p) {
    const __m128d e = _mm_loadu_pd(steps + 2 * p);
    _mm_store_pd(envelopes + 2 * p, e);
    common = _mm_and_pd(common, pair.logPart(e, logs[p]));
    below = _mm_and_pd(below, pair.below(e));
  }
  if (_mm_movemask_pd(below) == 3) {
    // Every envelope at or below the knee's low edge, as in quiet passages: every target is 1.
    for (int p = 0; p < pairs; ++p) take(steps + 2 * p, _mm_set1_pd(1.0));
  } else {
    for (int p = 0; p < pairs; ++p) _mm_store_pd(decibels + 2 * p, pair.decibels(logs[p]));
    for (int p = 0; p < pairs; ++p) {
      const __m128d e = _mm_load_pd(envelopes + 2 * p);
      elementary::ExpParts exp;
      common = _mm_and_pd(common, pair.expPart(e, pair.exponent(e, _mm_load_pd(decibels + 2 * p)), exp));
      take(steps + 2 * p, pair.target(e, exp));
    }
    if (_mm_movemask_pd(common) != 3) {
      largest = _mm_max_sd(current.gain, _mm_set_sd(current.target));
      within = all;
      for (int p = 0; p < pairs; ++p) take(steps + 2 * p, pair(_mm_load_pd(envelopes + 2 * p)));
    }
  }
  if (count > 2 * pairs) {
    const __m128d t = _mm_set_sd(
        detector::gainTarget(steps[count - 1], kneeLow, kneeHigh, thresholdDb, slope, kneeHalfWidthDb));
    _mm_store_sd(steps + count - 1, t);
    largest = _mm_max_sd(largest, t);
    within = _mm_and_pd(within, _mm_cmple_sd(t, limit));
  }
  // Only a target too large for the state (or NaN) falls back on the one before it; nearly always
  // none is, and then the targets stand as they are.
  if (_mm_movemask_pd(within) == 3) {
    if (count > 0) lastTarget = steps[count - 1];
  } else {
    double t = lastTarget;
    for (int s = 0; s < count; ++s) steps[s] = t = detector::keepFinite(steps[s], t);
    lastTarget = t;
    largest = _mm_max_sd(current.gain, _mm_set_sd(current.target));
    for (int s = 0; s < count; ++s) largest = _mm_max_sd(largest, _mm_set_sd(steps[s]));
  }
  // Each gain is a weighted mean of a target and the gain before it, up to rounding.
  return _mm_cvtsd_f64(_mm_max_sd(largest, _mm_unpackhi_pd(largest, largest))) * (1.0 + 0x1p-40);
}
