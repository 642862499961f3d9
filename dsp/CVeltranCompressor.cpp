// The compressor engine, one frame at a time. CompressorBlock is the same arithmetic for a block
// of frames with the state in registers; the two must stay bit for bit alike.
#include "dsp/CVeltranCompressor.h"

#include <cmath>

#include "dsp/DetectorMath.h"

namespace {

constexpr double kMinimumSampleRate = 44100.0;
constexpr double kLn10 = 2.302585092994046;
/// Attack and release times are the time to fall by 60 dB.
constexpr double kSixtyDb = 1000.0;

enum Control { kMode = 0, kAttack, kRelease, kThreshold, kRatio };

constexpr auto relaxed = std::memory_order_relaxed;

double atLeastMinimumRate(double rate) { return rate >= kMinimumSampleRate ? rate : kMinimumSampleRate; }

/// base^n for n in 0..1, evaluated as 2^q with q = n ln(base) / ln(2). The logarithms, q and the
/// power are each rounded to float: the control curves have always had exactly these steps, and
/// stored settings must map to the same times and ratios.
double floatStepPower(double base, double n) {
  const float lnBase = static_cast<float>(std::log(base));
  const float ln2 = static_cast<float>(std::log(2.0));
  const float q = static_cast<float>(n * lnBase / ln2);
  return static_cast<float>(std::exp2(static_cast<double>(q)));
}

/// The one-pole coefficient that falls to 1/1000 after timeMs milliseconds of samples.
double sixtyDbCoefficient(double timeMs, double rate) { return std::pow(kSixtyDb, -1.0 / (timeMs * rate * 0.001)); }

}  // namespace

CVeltranCompressor::CVeltranCompressor(double rate)
    : sampleRate(atLeastMinimumRate(rate)), thresholdDb(0), ratio(0), kneeHalfWidthDb(1.0), attackMs(0),
      releaseMs(0), detectorMode(0), gain(0), gainSmoothCoef(0), gainSmoothComplement(0), kneeLow(0), kneeHigh(0),
      slope(0), envelope(0), attackCoef(0), releaseCoef(0), level(0), gainTarget(0), sampleCounter(0),
      window(new DetectorWindow()) {
  reset();
}

CVeltranCompressor::~CVeltranCompressor() {
  delete window;
  window = nullptr;
}

void CVeltranCompressor::reset() {
  for (double& entry : window->entries) entry = 0.0;
  window->writeIndex = 0;
  window->sum = 0.0;
}

void CVeltranCompressor::setSampleRate(double rate) { sampleRate.store(atLeastMinimumRate(rate), relaxed); }

void CVeltranCompressor::setControl(int index, double value) {
  switch (index) {
    case kMode:
      detectorMode.store(value, relaxed);
      break;
    case kAttack: {
      const double ms = floatStepPower(1000.0, value);
      const double coef = sixtyDbCoefficient(ms, sampleRate.load(relaxed));
      attackMs.store(ms, relaxed);
      attackCoef.store(coef, relaxed);
      gainSmoothCoef.store(0.25 * coef, relaxed);
      gainSmoothComplement.store(1.0 - 0.25 * coef, relaxed);
      break;
    }
    case kRelease: {
      const double ms = 50.0 * floatStepPower(100.0, value);
      releaseMs.store(ms, relaxed);
      releaseCoef.store(sixtyDbCoefficient(ms, sampleRate.load(relaxed)), relaxed);
      break;
    }
    case kThreshold: {
      // The knee edges sit one half-width (1 dB, written as a literal) either side.
      const double db = -60.0 * value;
      thresholdDb.store(db, relaxed);
      kneeLow.store(std::exp((db - 1.0) * kLn10 / 20.0), relaxed);
      kneeHigh.store(std::exp((db + 1.0) * kLn10 / 20.0), relaxed);
      break;
    }
    case kRatio: {
      const double r = floatStepPower(10.0, value);
      ratio.store(r, relaxed);
      slope.store((r - 1.0) / r, relaxed);
      break;
    }
    default:
      break;
  }
}

double CVeltranCompressor::getControl(int index) {
  switch (index) {
    case kMode:
      return detectorMode.load(relaxed);
    case kAttack:
      return attackMs.load(relaxed);
    case kRelease:
      return releaseMs.load(relaxed);
    case kThreshold:
      return thresholdDb.load(relaxed);
    case kRatio:
      return ratio.load(relaxed);
    default:
      return 0.0;
  }
}

double CVeltranCompressor::computeGain(float left, float right) {
  const double v = detector::value(detector::input(left, right), detectorMode.load(relaxed));

  envelope = detector::guard(envelope);
  // Equal values release. level is the last detector step's, up to three frames old.
  const double a = envelope < level ? attackCoef.load(relaxed) : releaseCoef.load(relaxed);
  envelope = envelope * a + (1.0 - a) * level;
  const uint32_t phase = sampleCounter++;
  envelope = detector::guard(envelope);

  // The detector runs on every fourth call: the 4th, 8th, 12th ... since construction.
  if ((phase & 3u) == 3u) {
    DetectorWindow& w = *window;
    w.sum = w.sum - w.entries[w.writeIndex] + detector::kEntryWeight * v;
    if (w.sum < detector::kSilentSum) w.sum = 0.0;
    w.entries[w.writeIndex] = detector::kEntryWeight * v;
    w.writeIndex = (w.writeIndex + 1) % detector::kWindowLength;
    level = std::sqrt(w.sum / detector::kWindowLength);

    if (envelope < 0.0) envelope = 0.0;
    gainTarget = detector::gainTarget(envelope, kneeLow.load(relaxed), kneeHigh.load(relaxed),
                                      thresholdDb.load(relaxed), slope.load(relaxed), kneeHalfWidthDb);
    if (envelope < 0.0) envelope = 0.0;
  }

  gain = gainTarget * gainSmoothComplement.load(relaxed) + gainSmoothCoef.load(relaxed) * gain;
  return gain;
}

void CVeltranCompressor::resetCounter() { sampleCounter = 0; }
