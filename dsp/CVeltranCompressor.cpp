// The compressor engine, one frame at a time. CVeltranCompressorBlock is the same arithmetic for a block
// of frames with the state in registers; the two must stay bit for bit alike.
#include "dsp/CVeltranCompressor.h"

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "dsp/DetectorMath.h"
#include "dsp/FloatStepPower.h"

namespace {

constexpr double kMinimumSampleRate = 44100.0;
constexpr double kLn10 = 2.302585092994046;
/// Attack and release times are the time to fall by 60 dB.
constexpr double kSixtyDb = 1000.0;

constexpr auto relaxed = std::memory_order_relaxed;

double atLeastMinimumRate(double rate) {
  return rate >= kMinimumSampleRate ? rate : kMinimumSampleRate;
}

/// The one-pole coefficient that falls to 1/1000 after timeMs milliseconds of samples.
double sixtyDbCoefficient(double timeMs, double rate) {
  return std::pow(kSixtyDb, -1.0 / (timeMs * rate * 0.001));
}

bool allFinite(std::initializer_list<double> values) {
  for (double v : values)
    if (!std::isfinite(v)) return false;
  return true;
}

/// Bit for bit equal: a control set again to the same value is not derived again, while -0 and
/// +0 count as different values.
bool sameBits(double a, double b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool isControl(int index) {
  return index >= 0 && index < CVeltranCompressor::kNumControls;
}

/// Whether the control takes the sample rate into its coefficient.
bool usesRate(int index) {
  return index == CVeltranCompressor::kAttack || index == CVeltranCompressor::kRelease;
}

}  // namespace

CVeltranCompressor::CVeltranCompressor(double rate)
    : sampleRate(atLeastMinimumRate(rate)),
      settings(),
      kneeHalfWidthDb(detector::kKneeHalfWidthDb),
      gain(0),
      envelope(0),
      level(0),
      gainTarget(0),
      sampleCounter(0),
      window(new DetectorWindow()) {
  for (int i = 0; i < kNumControls; ++i) {
    control[i].store(std::numeric_limits<double>::quiet_NaN(), relaxed);
    controlRate[i].store(0.0, relaxed);
    derivedControl[i] = std::numeric_limits<double>::quiet_NaN();
    derivedRate[i] = 0.0;
  }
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

void CVeltranCompressor::setSampleRate(double rate) {
  sampleRate.store(atLeastMinimumRate(rate), relaxed);
}

bool CVeltranCompressor::derive(int index, double value, double rate, CompressorSettings& s) {
  switch (index) {
    case kMode:
      s.detectorMode = value;
      return std::isfinite(value);
    case kAttack:
      s.attackMs = floatStepPower(1000.0, value);
      s.attackCoef = sixtyDbCoefficient(s.attackMs, rate);
      s.gainSmoothCoef = 0.25 * s.attackCoef;
      s.gainSmoothComplement = 1.0 - 0.25 * s.attackCoef;
      return allFinite({s.attackMs, s.attackCoef});
    case kRelease:
      s.releaseMs = 50.0 * floatStepPower(100.0, value);
      s.releaseCoef = sixtyDbCoefficient(s.releaseMs, rate);
      return allFinite({s.releaseMs, s.releaseCoef});
    case kThreshold:
      // The knee edges sit one half-width either side.
      s.thresholdDb = -60.0 * value;
      s.kneeLow = std::exp((s.thresholdDb - detector::kKneeHalfWidthDb) * kLn10 / 20.0);
      s.kneeHigh = std::exp((s.thresholdDb + detector::kKneeHalfWidthDb) * kLn10 / 20.0);
      return allFinite({s.thresholdDb, s.kneeLow, s.kneeHigh});
    case kRatio:
      s.ratio = floatStepPower(10.0, value);
      s.slope = (s.ratio - 1.0) / s.ratio;
      return allFinite({s.ratio, s.slope});
    default:
      return false;
  }
}

bool CVeltranCompressor::acceptsControl(int index, double value) {
  CompressorSettings probe{};
  return derive(index, value, kMinimumSampleRate, probe);
}

void CVeltranCompressor::setControl(int index, double value) {
  if (!acceptsControl(index, value)) return;
  // The rate goes first: a block that sees the new value with the old rate derives consistent
  // coefficients anyway, and the next block corrects them.
  if (usesRate(index)) controlRate[index].store(sampleRate.load(relaxed), relaxed);
  control[index].store(value, relaxed);
}

double CVeltranCompressor::getControl(int index) {
  if (!isControl(index)) return 0.0;
  const double value = control[index].load(relaxed);
  if (std::isnan(value)) return 0.0;
  CompressorSettings s{};
  derive(index, value, controlRate[index].load(relaxed), s);
  const double real[kNumControls] = {s.detectorMode, s.attackMs, s.releaseMs, s.thresholdDb, s.ratio};
  return real[index];
}

void CVeltranCompressor::refreshSettings() {
  for (int i = 0; i < kNumControls; ++i) {
    const double value = control[i].load(relaxed);
    const double rate = usesRate(i) ? controlRate[i].load(relaxed) : 0.0;
    // NaN: never set, the settings keep their zeros.
    if (std::isnan(value) || (sameBits(value, derivedControl[i]) && sameBits(rate, derivedRate[i]))) continue;
    derive(i, value, rate, settings);
    derivedControl[i] = value;
    derivedRate[i] = rate;
  }
}

double CVeltranCompressor::computeGain(float left, float right) {
  refreshSettings();
  const CompressorSettings& s = settings;
  const double v = detector::value(detector::input(left, right), s.detectorMode);

  envelope = detector::guard(envelope);
  // Equal values release. level is the last detector step's, up to three frames old.
  const double a = envelope < level ? s.attackCoef : s.releaseCoef;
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

    // The gain computer leaves the envelope as it is, so one clamp before it is enough.
    if (envelope < 0.0) envelope = 0.0;
    gainTarget = detector::keepFinite(
        detector::gainTarget(envelope, s.kneeLow, s.kneeHigh, s.thresholdDb, s.slope, kneeHalfWidthDb),
        gainTarget);
  }

  gain = gainTarget * s.gainSmoothComplement + s.gainSmoothCoef * gain;
  return gain;
}

void CVeltranCompressor::resetCounter() {
  sampleCounter = 0;
}
