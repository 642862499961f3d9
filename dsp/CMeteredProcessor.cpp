// The process loop: bypass, the engine's gains in chunks, makeup, and the five peak followers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "dsp/CMeteredProcessor.h"
#include "dsp/CompressorBlock.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;
constexpr float kMinimumSampleRate = 44100.0f;
/// The largest float below 2^31: a host's absurd rate still truncates to a valid int.
constexpr float kLargestIntegerRate = 2147483520.0f;

constexpr float kFlushOffset = 1e-18f;
/// flushTiny leaves every float of at least this magnitude unchanged (half an ulp of 2^-35 is
/// 2^-59, more than 1e-18).
constexpr float kFlushIdentityFloor = 0x1p-35f;

constexpr float kNeedleExponent = 0.54f;
constexpr float kTubeExponent = 0.485f;
/// The needle's position at 0 dBFS, and its rest position in GR mode.
constexpr float kNeedleFullScale = 0.75f;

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

template <bool kMayBeNonFinite>
inline float track(float peak, float value, double decay) {
  if constexpr (kMayBeNonFinite) return followFinite(peak, value, decay);
  return follow(peak, value, decay);
}

float acceptedRate(float rate) { return rate >= kMinimumSampleRate ? rate : kMinimumSampleRate; }  // NaN too

/// The rate truncated towards zero.
int integerRate(float accepted) {
  return static_cast<int>(accepted < kLargestIntegerRate ? accepted : kLargestIntegerRate);
}

inline float larger(float a, float b) { return a < b ? b : a; }

inline float power(float x, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(exponent)));
}

/// The five followers, held in locals while a block runs. They are never negative: they start
/// at +0 and only take values above a non-negative peak, or decay.
struct Meters {
  float inputLeft, inputRight, outputLeft, outputRight, gainReduction;

  void flushAll() {
    inputLeft = flushTiny(inputLeft);
    inputRight = flushTiny(inputRight);
    gainReduction = flushTiny(gainReduction);
    outputLeft = flushTiny(outputLeft);
    outputRight = flushTiny(outputRight);
  }
  /// flushAll, done only where it changes something: flushTiny leaves +0 and every value from
  /// 2^-35 up as it is, and a signal keeps all five there, so in the common case one compare
  /// on the smallest decides and the guard stays off the followers' frame-to-frame chains.
  void flushWhereNeeded() {
    const float smallest = std::min(std::min(std::min(inputLeft, inputRight), std::min(outputLeft, outputRight)),
                                    gainReduction);
    if (__builtin_expect(smallest >= kFlushIdentityFloor, 1)) return;
    flushIfTiny(inputLeft);
    flushIfTiny(inputRight);
    flushIfTiny(gainReduction);
    flushIfTiny(outputLeft);
    flushIfTiny(outputRight);
  }

private:
  static void flushIfTiny(float& x) {
    if (x < kFlushIdentityFloor && x != 0.0f) x = flushTiny(x);
  }
};

/// Inputs up to this magnitude, times gains and a makeup whose product is at most kSafeGain, give
/// finite outputs, so a chunk of them needs no finiteness test per follower. Every setting in the
/// parameters' ranges stays far inside (gain at most 1, makeup at most 10).
constexpr float kSafeInput = 1e37f;
constexpr double kSafeGain = 30.0;

/// The followers and the outputs of n processed frames, given their guarded inputs and gains.
/// kMayBeNonFinite: the frames hold NaN, infinite or huge samples, or gains so large that the
/// outputs may overflow, so the followers must refuse non-finite values.
template <bool kMayBeNonFinite>
void trackFrames(Meters& m, const float* left, const float* right, const float* gain, float* outLeft,
                 float* outRight, int n, float makeup, double decay) {
  for (int i = 0; i < n; ++i) {
    m.inputLeft = track<kMayBeNonFinite>(m.inputLeft, left[i], decay);
    m.inputRight = track<kMayBeNonFinite>(m.inputRight, right[i], decay);
    const float g = gain[i];
    m.gainReduction = track<kMayBeNonFinite>(m.gainReduction, 1.0f - g, decay);

    // Stereo-linked, makeup product first; no clipping, so makeup can go above 1.
    const float outputLeft = g * (makeup * left[i]);
    const float outputRight = g * (makeup * right[i]);
    outLeft[i] = outputLeft;
    outRight[i] = outputRight;
    m.outputLeft = track<kMayBeNonFinite>(m.outputLeft, outputLeft, decay);
    m.outputRight = track<kMayBeNonFinite>(m.outputRight, outputRight, decay);

    // The left followers carry the louder channel; the right ones keep their own.
    m.inputLeft = larger(m.inputLeft, m.inputRight);
    m.outputLeft = larger(m.outputLeft, m.outputRight);
    m.flushWhereNeeded();
  }
}

/// The processed frames, in chunks: the guarded inputs, then the engine's gains, then the
/// followers and outputs.
void processFrames(CompressorBlock& engine, Meters& meters, const float* inLeft, const float* inRight, float* outLeft,
                   float* outRight, int frames, float makeup, double decay) {
  // A copy that no output can alias, so the followers stay in registers.
  Meters m = meters;
  constexpr int kChunk = CompressorBlock::kMaxFrames;
  for (int start = 0; start < frames; start += kChunk) {
    const int n = std::min(kChunk, frames - start);
    // The guarded inputs, not the raw ones, are what reaches the outputs. A chunk's inputs are
    // all read before any of its outputs is written: the buffers may alias, in place or even
    // crosswise.
    float left[kChunk], right[kChunk], gain[kChunk];
    bool safe = true;  // NaN fails the test too
    for (int i = 0; i < n; ++i) {
      const float l = inLeft[start + i];
      const float r = inRight[start + i];
      safe &= (std::fabs(l) <= kSafeInput) & (std::fabs(r) <= kSafeInput);
      left[i] = flushTiny(l);
      right[i] = flushTiny(r);
    }
    const double gainBound = engine.gains(left, right, n, gain);
    if (safe && gainBound * makeup <= kSafeGain)
      trackFrames<false>(m, left, right, gain, outLeft + start, outRight + start, n, makeup, decay);
    else
      trackFrames<true>(m, left, right, gain, outLeft + start, outRight + start, n, makeup, decay);
  }
  meters = m;
}

}  // namespace

CMeteredProcessor::CMeteredProcessor(float rate)
    : compressor(integerRate(acceptedRate(rate))),
      integerSampleRate(integerRate(acceptedRate(rate))),
      // Kept from construction on; at other sample rates the meters fall faster or slower.
      meterDecay(1.0 / std::pow(10.0, 1.0 / integerRate(acceptedRate(rate)))) {}

float CMeteredProcessor::setSampleRate(float rate) {
  const float accepted = acceptedRate(rate);
  integerSampleRate.store(integerRate(accepted), relaxed);
  compressor.setSampleRate(static_cast<double>(integerRate(accepted)));
  return accepted;
}

void CMeteredProcessor::process(const float* const* inputs, float* const* outputs, int frames) {
  if (frames <= 0) return;
  const float* inLeft = inputs[0];
  const float* inRight = inputs[1];
  float* outLeft = outputs[0];
  float* outRight = outputs[1];
  const double decay = meterDecay;
  Meters m{inputPeakLeft.load(relaxed), inputPeakRight.load(relaxed), outputPeakLeft.load(relaxed),
           outputPeakRight.load(relaxed), gainReductionPeak.load(relaxed)};

  if (bypassValue.load(relaxed) >= 0.5f) {
    // Exact copies; the engine is not called, so it stays frozen; the meters only fall.
    // Both inputs are read before either output is written.
    for (int i = 0; i < frames; ++i) {
      const float left = inLeft[i];
      const float right = inRight[i];
      outLeft[i] = left;
      outRight[i] = right;
      m.inputLeft = static_cast<float>(m.inputLeft * decay);
      m.inputRight = static_cast<float>(m.inputRight * decay);
      m.gainReduction = static_cast<float>(m.gainReduction * decay);
      m.outputLeft = static_cast<float>(m.outputLeft * decay);
      m.outputRight = static_cast<float>(m.outputRight * decay);
      m.flushAll();
    }
  } else {
    const float makeup = makeupGain.load(relaxed);
    CompressorBlock engine(compressor);
    processFrames(engine, m, inLeft, inRight, outLeft, outRight, frames, makeup, decay);
  }

  inputPeakLeft.store(m.inputLeft, relaxed);
  inputPeakRight.store(m.inputRight, relaxed);
  outputPeakLeft.store(m.outputLeft, relaxed);
  outputPeakRight.store(m.outputRight, relaxed);
  gainReductionPeak.store(m.gainReduction, relaxed);
}

MeterLevels CMeteredProcessor::meters() const {
  return {inputPeakLeft.load(relaxed), inputPeakRight.load(relaxed), outputPeakLeft.load(relaxed),
          outputPeakRight.load(relaxed), gainReductionPeak.load(relaxed)};
}

float CMeteredProcessor::tubeReadout() const { return power(inputPeakLeft.load(relaxed), kTubeExponent); }

float CMeteredProcessor::needleReadout(float meterMode, float bypassPosition) const {
  // Meter Mode's three positions are exactly 0 (IN), 0.5 (OUT) and 1 (GR).
  if (meterMode == 0.0f) return kNeedleFullScale * power(inputPeakLeft.load(relaxed), kNeedleExponent);
  if (meterMode == 0.5f) return kNeedleFullScale * power(outputPeakLeft.load(relaxed), kNeedleExponent);
  if (meterMode == 1.0f) {
    const float p = power(std::fabs(gainReductionPeak.load(relaxed)), kNeedleExponent);
    // Processing: the needle rests at full scale and falls as the reduction grows. Bypassed: it
    // shows the decaying reduction follower itself.
    return bypassPosition == 0.0f ? kNeedleFullScale - kNeedleFullScale * p : kNeedleFullScale * p;
  }
  return 0.0f;
}
