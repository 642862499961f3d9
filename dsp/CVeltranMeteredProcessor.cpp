// The process loop: bypass, the engine's gains in chunks, makeup, and the five peak followers.
#include "dsp/CVeltranMeteredProcessor.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "dsp/CVeltranCompressorBlock.h"
#include "dsp/FollowerMath.h"

namespace {

using followers::flushTiny;
using followers::kFlushIdentityFloor;

constexpr auto relaxed = std::memory_order_relaxed;
constexpr float kMinimumSampleRate = 44100.0f;
/// The largest float below 2^31: a host's absurd rate still truncates to a valid int.
constexpr float kLargestIntegerRate = 2147483520.0f;

constexpr float kNeedleExponent = 0.54f;
constexpr float kTubeExponent = 0.485f;
/// The needle's position at 0 dBFS, and its rest position in GR mode.
constexpr float kNeedleFullScale = 0.75f;

constexpr int kChunkFrames = CVeltranCompressorBlock::kMaxFrames;
constexpr int kUnitFrames = CVeltranCompressorBlock::kUnitFrames;
constexpr int kMaxUnits = CVeltranCompressorBlock::kMaxUnits;

/// Inputs up to this magnitude, times gains and a makeup whose product is at most kSafeGain, give
/// finite outputs, so a chunk of them needs no finiteness test per follower. Every setting in the
/// parameters' ranges stays far inside (gain at most 1, makeup at most 10).
constexpr float kSafeInput = 1e37f;
constexpr double kSafeGain = 30.0;

/// A follower of at least this at the start of a chunk stays above kFlushIdentityFloor (half of
/// it) through the chunk however it decays: with a decay of at least kSlowestDecay per frame, each
/// product rounded twice, it keeps more than 0.77 of its value over kChunkFrames frames.
constexpr float kChunkFloor = 0x1p-34f;
constexpr double kSlowestDecay = 0.999;

/// The least a follower keeps of its value over frames frames of decay d, each frame's product
/// rounded twice (to double, then to float: a relative error of at most 2^-24 each).
constexpr double leastKeptOver(int frames, double d) {
  double kept = 1.0;
  for (int i = 0; i < frames; ++i) kept *= d * (1.0 - 0x1p-24) * (1.0 - 0x1p-24);
  return kept;
}
static_assert(kChunkFloor * leastKeptOver(kChunkFrames, kSlowestDecay) > followers::kFlushIdentityFloor,
              "a follower from kChunkFloor must stay clear of the flush through a whole chunk");

/// The rate, raised to kMinimumSampleRate if lower (NaN too).
float acceptedRate(float rate) {
  return rate >= kMinimumSampleRate ? rate : kMinimumSampleRate;
}

/// The rate truncated towards zero.
int integerRate(float accepted) {
  return static_cast<int>(accepted < kLargestIntegerRate ? accepted : kLargestIntegerRate);
}

inline float larger(float a, float b) {
  return a < b ? b : a;
}

inline float power(float x, float exponent) {
  return static_cast<float>(std::pow(static_cast<double>(x), static_cast<double>(exponent)));
}

// The five followers are MeterLevels throughout: in locals while a block runs, in SSE lanes
// (MeterLanes) while a chunk takes the fast path, in the processor's atomics between blocks. They
// are never negative: they start at +0 and only take values above a non-negative peak, or decay.

void flushAll(MeterLevels& m) {
  m.inputLeft = flushTiny(m.inputLeft);
  m.inputRight = flushTiny(m.inputRight);
  m.gainReduction = flushTiny(m.gainReduction);
  m.outputLeft = flushTiny(m.outputLeft);
  m.outputRight = flushTiny(m.outputRight);
}

inline void flushIfTiny(float& x) {
  if (x < kFlushIdentityFloor && x != 0.0f) x = flushTiny(x);
}

/// flushAll, done only where it changes something: flushTiny leaves +0 and every value from
/// 2^-35 up as it is, and a signal keeps all five there, so in the common case one compare on the
/// smallest decides.
inline void flushWhereNeeded(MeterLevels& m) {
  const float smallest = std::min(
      std::min(std::min(m.inputLeft, m.inputRight), std::min(m.outputLeft, m.outputRight)), m.gainReduction);
  if (__builtin_expect(smallest >= kFlushIdentityFloor, 1)) return;
  flushIfTiny(m.inputLeft);
  flushIfTiny(m.inputRight);
  flushIfTiny(m.gainReduction);
  flushIfTiny(m.outputLeft);
  flushIfTiny(m.outputRight);
}

/// One processed frame's outputs and followers, given its guarded inputs and its gain, for any
/// values: the followers refuse non-finite ones, and the flush runs after every frame.
inline void trackFrame(MeterLevels& m, float left, float right, float g, float* outLeft, float* outRight,
                       float makeup, double decay) {
  m.inputLeft = followers::followFinite(m.inputLeft, left, decay);
  m.inputRight = followers::followFinite(m.inputRight, right, decay);
  m.gainReduction = followers::followFinite(m.gainReduction, 1.0f - g, decay);

  // Stereo-linked, makeup product first; no clipping, so makeup can go above 1.
  const float outputLeft = g * (makeup * left);
  const float outputRight = g * (makeup * right);
  *outLeft = outputLeft;
  *outRight = outputRight;
  m.outputLeft = followers::followFinite(m.outputLeft, outputLeft, decay);
  m.outputRight = followers::followFinite(m.outputRight, outputRight, decay);

  // The left followers carry the louder channel; the right ones keep their own.
  m.inputLeft = larger(m.inputLeft, m.inputRight);
  m.outputLeft = larger(m.outputLeft, m.outputRight);
  flushWhereNeeded(m);
}

void trackFrames(MeterLevels& m, const float* left, const float* right, const float* gain, float* outLeft,
                 float* outRight, int n, float makeup, double decay) {
  for (int i = 0; i < n; ++i)
    trackFrame(m, left[i], right[i], gain[i], outLeft + i, outRight + i, makeup, decay);
}

/// What the detector listens to: the key's two channels (keyed), or the inputs themselves (then
/// the pointers are not read). Offset by frames as the inputs are.
struct DetectorInput {
  const float* left;
  const float* right;
  DetectorInput advanced(int frames) const {
    return left ? DetectorInput{left + frames, right + frames} : *this;
  }
};

/// Frames one at a time through the engine and trackFrame: the few before the first unit and
/// after the last. Each frame's inputs (and key) are read before its outputs are written; keyed,
/// the detector takes the key's pair, guarded as the inputs are.
template <bool keyed>
void processSingly(CVeltranCompressorBlock& engine, MeterLevels& m, const float* inLeft, const float* inRight,
                   DetectorInput key, float* outLeft, float* outRight, int n, float makeup, double decay) {
  for (int i = 0; i < n; ++i) {
    const float left = flushTiny(inLeft[i]);
    const float right = flushTiny(inRight[i]);
    float g;
    if constexpr (keyed)
      g = engine.frame(flushTiny(key.left[i]), flushTiny(key.right[i]));
    else
      g = engine.frame(left, right);
    trackFrame(m, left, right, g, outLeft + i, outRight + i, makeup, decay);
  }
}

/// A chunk of whole units: the guarded inputs (what reaches the outputs, not the raw ones), then
/// the steps' envelopes, which stage 2 turns into targets in place.
struct Chunk {
  alignas(16) float left[kChunkFrames];
  alignas(16) float right[kChunkFrames];
  double steps[kMaxUnits];
  int units;
  bool safe;  // every input within kSafeInput (NaN is not)

  /// Reads the chunk's inputs: all of them, before any of its outputs is written, as the
  /// buffers may alias, in place or even crosswise.
  void load(const float* inLeft, const float* inRight, int unitCount) {
    units = unitCount;
    const __m128 offset = _mm_set1_ps(followers::kFlushOffset);
    const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    const __m128 limit = _mm_set1_ps(kSafeInput);
    __m128 within = _mm_castsi128_ps(_mm_set1_epi32(-1));
    const int frames = unitCount * kUnitFrames;
    for (int i = 0; i < frames; i += kUnitFrames) {
      const __m128 l = _mm_loadu_ps(inLeft + i);
      const __m128 r = _mm_loadu_ps(inRight + i);
      within = _mm_and_ps(within, _mm_and_ps(_mm_cmple_ps(_mm_and_ps(l, magnitude), limit),
                                             _mm_cmple_ps(_mm_and_ps(r, magnitude), limit)));
      _mm_store_ps(left + i, _mm_sub_ps(_mm_add_ps(l, offset), offset));
      _mm_store_ps(right + i, _mm_sub_ps(_mm_add_ps(r, offset), offset));
    }
    safe = _mm_movemask_ps(within) == 0xf;
  }
};

/// The detector's stage 1 on a chunk's own guarded inputs (no key): nothing to load, and each
/// unit reads its last frame from the chunk, as the loop always has.
struct OwnDetector {
  explicit OwnDetector(DetectorInput) {}
  void load(int, int, int) {}
  __attribute__((always_inline)) void unit(CVeltranCompressorBlock::Envelope& envelope, Chunk& chunk, int,
                                           int j) {
    const int i = j * kUnitFrames;
    envelope.unit(chunk.left + i, chunk.right + i, chunk.steps + j);
  }
};

/// The detector's stage 1 on the key: of each unit only its last frame's pair, which the step
/// reads, guarded as the inputs are; two slots, one for each chunk buffer. A slot is loaded with its
/// chunk's inputs, before any output of the chunk before it is written, as the key may alias them.
struct KeyDetector {
  explicit KeyDetector(DetectorInput k) : key(k) {}
  /// The step pairs of units from frame first on (relative to the key's start) into slot.
  void load(int slot, int first, int units) {
    const float* const left = key.left + first;
    const float* const right = key.right + first;
    int j = 0;
    // Four units at a time: the last lane of each of their four frames' registers.
    for (; j + 4 <= units; j += 4) {
      _mm_store_ps(stepLeft[slot] + j, guardedLastLanes(left + j * kUnitFrames));
      _mm_store_ps(stepRight[slot] + j, guardedLastLanes(right + j * kUnitFrames));
    }
    for (; j < units; ++j) {
      stepLeft[slot][j] = flushTiny(left[j * kUnitFrames + kUnitFrames - 1]);
      stepRight[slot][j] = flushTiny(right[j * kUnitFrames + kUnitFrames - 1]);
    }
  }
  /// Frames 3, 7, 11 and 15 from frames, each guarded as flushTiny does.
  static __m128 guardedLastLanes(const float* frames) {
    const __m128 v0 = _mm_loadu_ps(frames), v1 = _mm_loadu_ps(frames + 4);
    const __m128 v2 = _mm_loadu_ps(frames + 8), v3 = _mm_loadu_ps(frames + 12);
    const __m128 last = _mm_movehl_ps(_mm_unpackhi_ps(v2, v3), _mm_unpackhi_ps(v0, v1));
    const __m128 offset = _mm_set1_ps(followers::kFlushOffset);
    return _mm_sub_ps(_mm_add_ps(last, offset), offset);
  }
  __attribute__((always_inline)) void unit(CVeltranCompressorBlock::Envelope& envelope, Chunk& chunk,
                                           int slot, int j) {
    envelope.unitStep(stepLeft[slot][j], stepRight[slot][j], chunk.steps + j);
  }

  DetectorInput key;
  alignas(16) float stepLeft[2][kMaxUnits];
  alignas(16) float stepRight[2][kMaxUnits];
};

/// The five followers (MeterLevels) in SSE lanes: the four of the two channels in the low lanes of
/// two registers, the gain reduction in a third, for chunks whose values are all finite and whose followers
/// provably need no flush (see processUnits): the left lanes take the louder channel without a shuffle. The
/// upper lanes hold only values and zeros.
struct MeterLanes {
  __m128 left;       // inputLeft, outputLeft
  __m128 right;      // inputRight, outputRight
  __m128 reduction;  // gainReduction
  __m128d decay;

  MeterLanes(const MeterLevels& m, double d)
      : left(_mm_setr_ps(m.inputLeft, m.outputLeft, 0.0f, 0.0f)),
        right(_mm_setr_ps(m.inputRight, m.outputRight, 0.0f, 0.0f)),
        reduction(_mm_set_ss(m.gainReduction)),
        decay(_mm_set1_pd(d)) {}

  MeterLevels levels() const {
    return {_mm_cvtss_f32(left), _mm_cvtss_f32(right), _mm_cvtss_f32(_mm_shuffle_ps(left, left, 1)),
            _mm_cvtss_f32(_mm_shuffle_ps(right, right, 1)), _mm_cvtss_f32(reduction)};
  }

  /// The four channel followers, side by side.
  __m128 channels() const { return _mm_movelh_ps(left, right); }

  /// Whether every follower is 0 or at least kChunkFloor, so that none needs a flush in a chunk
  /// unless it takes a value between the two (a follower at kChunkFloor or more never falls below
  /// kFlushIdentityFloor within a chunk).
  bool settled() const {
    const __m128 zero = _mm_setzero_ps(), floor = _mm_set1_ps(kChunkFloor);
    const __m128 c = channels();
    const int channelsSettled = _mm_movemask_ps(_mm_or_ps(_mm_cmpeq_ps(c, zero), _mm_cmpge_ps(c, floor)));
    const int reductionSettled =
        _mm_movemask_ps(_mm_or_ps(_mm_cmpeq_ss(reduction, zero), _mm_cmpge_ss(reduction, floor)));
    return channelsSettled == 0xf && (reductionSettled & 1) != 0;
  }
  bool anyChannelAtZero() const { return _mm_movemask_ps(_mm_cmpeq_ps(channels(), _mm_setzero_ps())) != 0; }

  /// One frame of the channel followers: left and right hold the channel's input and output in
  /// their low lanes.
  __attribute__((always_inline)) void channelFrame(__m128 leftValues, __m128 rightValues) {
    right = followers::followLanes(right, rightValues, decay);
    // larger(followed left, right), taken as max(decayed, max(taken, right)): the values are
    // never NaN or -0, so max is associative, and the new right one joins the left one's chain
    // beside its decay instead of after it.
    const __m128 taken = _mm_and_ps(_mm_cmplt_ps(left, leftValues), leftValues);
    left = _mm_max_ps(followers::decayLanes(left, decay), _mm_max_ps(taken, right));
  }

  /// A unit's inputs and outputs, and 1 - gain.
  struct UnitValues {
    __m128 left, right, outLeft, outRight, reduction;
  };

  /// The outputs of a unit (frames i to i + 3 of the chunk's guarded inputs) with its gains g.
  /// The gains are kept too, in case the chunk must be tracked again (see processUnits).
  __attribute__((always_inline)) static UnitValues outputs(const float* left, const float* right, __m128 g,
                                                           __m128 makeup, float* outLeft, float* outRight,
                                                           float* gains) {
    const __m128 l = _mm_load_ps(left);
    const __m128 r = _mm_load_ps(right);
    // Stereo-linked, makeup product first; no clipping, so makeup can go above 1.
    const __m128 ol = _mm_mul_ps(g, _mm_mul_ps(makeup, l));
    const __m128 orr = _mm_mul_ps(g, _mm_mul_ps(makeup, r));
    _mm_storeu_ps(outLeft, ol);
    _mm_storeu_ps(outRight, orr);
    _mm_store_ps(gains, g);
    return {l, r, ol, orr, _mm_sub_ps(_mm_set1_ps(1.0f), g)};
  }

  /// The channel followers through a unit, frame by frame.
  __attribute__((always_inline)) void channelUnit(const UnitValues& v) {
    // Frame k's input and output side by side: frames 0 and 2 in the low lanes of lo and hi.
    const __m128 lo = _mm_unpacklo_ps(v.left, v.outLeft), hi = _mm_unpackhi_ps(v.left, v.outLeft);
    const __m128 rlo = _mm_unpacklo_ps(v.right, v.outRight), rhi = _mm_unpackhi_ps(v.right, v.outRight);
    channelFrame(lo, rlo);
    channelFrame(_mm_movehl_ps(lo, lo), _mm_movehl_ps(rlo, rlo));
    channelFrame(hi, rhi);
    channelFrame(_mm_movehl_ps(hi, hi), _mm_movehl_ps(rhi, rhi));
  }

  /// The gain reduction follower through a unit, frame by frame.
  __attribute__((always_inline)) void reductionUnit(__m128 gr) {
    reduction = followers::followLowLane(reduction, gr, decay);
    reduction = followers::followLowLane(reduction, _mm_shuffle_ps(gr, gr, 1), decay);
    reduction = followers::followLowLane(reduction, _mm_movehl_ps(gr, gr), decay);
    reduction = followers::followLowLane(reduction, _mm_shuffle_ps(gr, gr, 3), decay);
  }

  /// The outputs of a unit and the followers frame by frame.
  __attribute__((always_inline)) void unit(const float* left, const float* right, __m128 g, __m128 makeup,
                                           float* outLeft, float* outRight, float* gains) {
    const UnitValues v = outputs(left, right, g, makeup, outLeft, outRight, gains);
    channelUnit(v);
    reductionUnit(v.reduction);
  }

  /// Whether the left followers are at least the right ones, as every frame leaves them. Then,
  /// while no follower takes a value, each left one decays as it would alone: the decay is
  /// monotonic, so the decayed left one stays the larger of the two.
  bool leftCarriesLouder() const { return _mm_movemask_ps(_mm_cmpge_ps(left, right)) == 0xf; }

  /// unit() for followers whose left ones carry the louder channel: first on the assumption that
  /// no follower takes a value in the unit, as they mostly do not between a signal's peaks. The
  /// assumption holds where every value of the unit is at most its follower after three frames'
  /// decay (the smallest it is before one of the unit's frames; the decay never raises a
  /// follower). The channel followers (linked left and right) and the gain reduction follower are
  /// checked apart, and where one may take a value, it goes through the unit again frame by frame.
  /// Nearly always only decaying, the followers' frame-to-frame chain is a conversion, a multiply
  /// and a conversion, without the compare and max.
  __attribute__((always_inline)) void followUnit(const float* left, const float* right, __m128 g,
                                                 __m128 makeup, float* outLeft, float* outRight,
                                                 float* gains) {
    const MeterLanes before = *this;
    const UnitValues v = outputs(left, right, g, makeup, outLeft, outRight, gains);
    decayAll();
    decayAll();
    decayAll();
    const __m128 inputsAbove =
        _mm_or_ps(_mm_cmpgt_ps(v.left, _mm_shuffle_ps(this->left, this->left, 0x00)),
                  _mm_cmpgt_ps(v.right, _mm_shuffle_ps(this->right, this->right, 0x00)));
    const __m128 outputsAbove =
        _mm_or_ps(_mm_cmpgt_ps(v.outLeft, _mm_shuffle_ps(this->left, this->left, 0x55)),
                  _mm_cmpgt_ps(v.outRight, _mm_shuffle_ps(this->right, this->right, 0x55)));
    const __m128 reductionAbove = _mm_cmpgt_ps(v.reduction, _mm_shuffle_ps(reduction, reduction, 0x00));
    decayAll();
    if (__builtin_expect(_mm_movemask_ps(_mm_or_ps(inputsAbove, outputsAbove)) != 0, 0)) {
      this->left = before.left;
      this->right = before.right;
      channelUnit(v);
    }
    if (__builtin_expect(_mm_movemask_ps(reductionAbove) != 0, 0)) {
      reduction = before.reduction;
      reductionUnit(v.reduction);
    }
  }

private:
  __attribute__((always_inline)) void decayAll() {
    left = followers::decayLanes(left, decay);
    right = followers::decayLanes(right, decay);
    reduction = followers::decayLanes(reduction, decay);
  }
};

/// Whether a value lies where a follower at 0 could take it and then need a flush.
inline __m128 tinyPositive(__m128 v) {
  return _mm_and_ps(_mm_cmpgt_ps(v, _mm_setzero_ps()), _mm_cmplt_ps(v, _mm_set1_ps(kChunkFloor)));
}

/// Whether any input or output of a chunk processed with these gains lies in (0, kChunkFloor).
inline bool anyTinyValue(const Chunk& chunk, const float* gains, float makeup) {
  const __m128 m = _mm_set1_ps(makeup);
  __m128 found = _mm_setzero_ps();
  const int frames = chunk.units * kUnitFrames;
  for (int i = 0; i < frames; i += kUnitFrames) {
    const __m128 l = _mm_load_ps(chunk.left + i);
    const __m128 r = _mm_load_ps(chunk.right + i);
    const __m128 g = _mm_load_ps(gains + i);
    found = _mm_or_ps(found, _mm_or_ps(tinyPositive(l), tinyPositive(r)));
    found = _mm_or_ps(found, _mm_or_ps(tinyPositive(_mm_mul_ps(g, _mm_mul_ps(m, l))),
                                       tinyPositive(_mm_mul_ps(g, _mm_mul_ps(m, r)))));
  }
  return _mm_movemask_ps(found) != 0;
}

/// Whole units in chunks, the stages of consecutive chunks overlapping: stage 1 of the first
/// chunk, then for each chunk the inputs of the next, its stage 3 beside the next one's stage 1
/// in one loop (the two chains are independent, so the processor runs them at once), its
/// followers and outputs, and stage 2 of the next. The stages' state and the followers stay in
/// locals throughout, so that the loops keep them in registers.
///
/// A chunk takes the fast path (MeterLanes, no flush test) when its values are finite and
/// every follower stays clear of the flush through it: each one starts either at 0 or at
/// kChunkFloor or more. A follower at 0 could still take a tiny value, so when one is at 0 the
/// chunk's values are looked at afterwards, and in the rare case that one is tiny the chunk's
/// followers are tracked again from the start with the general trackFrames. The gain reduction
/// 1 - g is never tiny: a float gain below 1 is at most 1 - 2^-24.
///
/// Detector is OwnDetector or KeyDetector: what stage 1 listens to.
template <class Detector>
void processUnits(CVeltranCompressorBlock& engine, MeterLevels& meters, const float* inLeft,
                  const float* inRight, float* outLeft, float* outRight, int units, float makeup,
                  double decay, DetectorInput key) {
  Chunk chunks[2];
  Detector detector(key);
  alignas(16) float gains[kChunkFrames];
  const bool decayAllowsFastPath = decay >= kSlowestDecay && decay < 1.0;
  const __m128 makeupLanes = _mm_set1_ps(makeup);
  CVeltranCompressorBlock::Envelope envelope = engine.envelope;
  CVeltranCompressorBlock::Smoother smoother = engine.smoother;
  MeterLanes lanes(meters, decay);

  chunks[0].load(inLeft, inRight, std::min(units, kMaxUnits));
  detector.load(0, 0, chunks[0].units);
  for (int j = 0; j < chunks[0].units; ++j) detector.unit(envelope, chunks[0], 0, j);
  double bound = engine.targets(chunks[0].steps, chunks[0].units, smoother);

  for (int first = 0, k = 0; first < units; first += kMaxUnits, ++k) {
    Chunk& current = chunks[k & 1];
    const int nextSlot = (k + 1) & 1;
    Chunk& next = chunks[nextSlot];
    const int nextUnits = std::max(0, std::min(kMaxUnits, units - first - kMaxUnits));
    if (nextUnits > 0) {
      next.load(inLeft + (first + kMaxUnits) * kUnitFrames, inRight + (first + kMaxUnits) * kUnitFrames,
                nextUnits);
      detector.load(nextSlot, (first + kMaxUnits) * kUnitFrames, nextUnits);
    }
    const int offset = first * kUnitFrames;
    float* const outL = outLeft + offset;
    float* const outR = outRight + offset;
    int j = 0;
    if (decayAllowsFastPath && current.safe && bound * std::fabs(makeup) <= kSafeGain && lanes.settled()) {
      const MeterLanes start = lanes;
      if (lanes.leftCarriesLouder()) {
        for (; j < nextUnits; ++j) {
          const int i = j * kUnitFrames;
          detector.unit(envelope, next, nextSlot, j);
          lanes.followUnit(current.left + i, current.right + i, smoother.unit(current.steps[j]), makeupLanes,
                           outL + i, outR + i, gains + i);
        }
        for (; j < current.units; ++j) {
          const int i = j * kUnitFrames;
          lanes.followUnit(current.left + i, current.right + i, smoother.unit(current.steps[j]), makeupLanes,
                           outL + i, outR + i, gains + i);
        }
      } else {
        for (; j < nextUnits; ++j) {
          const int i = j * kUnitFrames;
          detector.unit(envelope, next, nextSlot, j);
          lanes.unit(current.left + i, current.right + i, smoother.unit(current.steps[j]), makeupLanes,
                     outL + i, outR + i, gains + i);
        }
        for (; j < current.units; ++j) {
          const int i = j * kUnitFrames;
          lanes.unit(current.left + i, current.right + i, smoother.unit(current.steps[j]), makeupLanes,
                     outL + i, outR + i, gains + i);
        }
      }
      if (start.anyChannelAtZero() && anyTinyValue(current, gains, makeup)) {
        MeterLevels m = start.levels();
        trackFrames(m, current.left, current.right, gains, outL, outR, current.units * kUnitFrames, makeup,
                    decay);
        lanes = MeterLanes(m, decay);
      }
    } else {
      for (; j < nextUnits; ++j) {
        detector.unit(envelope, next, nextSlot, j);
        _mm_store_ps(gains + j * kUnitFrames, smoother.unit(current.steps[j]));
      }
      for (; j < current.units; ++j) _mm_store_ps(gains + j * kUnitFrames, smoother.unit(current.steps[j]));
      MeterLevels m = lanes.levels();
      trackFrames(m, current.left, current.right, gains, outL, outR, current.units * kUnitFrames, makeup,
                  decay);
      lanes = MeterLanes(m, decay);
    }
    engine.unitsDone(current.units);
    if (nextUnits > 0) bound = engine.targets(next.steps, next.units, smoother);
  }
  engine.envelope = envelope;
  engine.smoother = smoother;
  meters = lanes.levels();
}

/// The processed frames: single frames up to detector phase 0, whole units, single frames after;
/// keyed, the detector listens to key, else to the inputs.
template <bool keyed>
void processFrames(CVeltranCompressorBlock& engine, MeterLevels& meters, const float* inLeft,
                   const float* inRight, DetectorInput key, float* outLeft, float* outRight, int frames,
                   float makeup, double decay) {
  using Detector = std::conditional_t<keyed, KeyDetector, OwnDetector>;
  // A copy that no output can alias, so the followers stay in registers.
  MeterLevels m = meters;
  const int lead = std::min(engine.framesToUnit(), frames);
  if (lead > 0) processSingly<keyed>(engine, m, inLeft, inRight, key, outLeft, outRight, lead, makeup, decay);
  const int units = (frames - lead) / kUnitFrames;
  if (units > 0)
    processUnits<Detector>(engine, m, inLeft + lead, inRight + lead, outLeft + lead, outRight + lead, units,
                           makeup, decay, key.advanced(lead));
  const int done = lead + units * kUnitFrames;
  if (done < frames)
    processSingly<keyed>(engine, m, inLeft + done, inRight + done, key.advanced(done), outLeft + done,
                         outRight + done, frames - done, makeup, decay);
  meters = m;
}

}  // namespace

CVeltranMeteredProcessor::CVeltranMeteredProcessor(float rate)
    : compressor(integerRate(acceptedRate(rate))),
      integerSampleRate(integerRate(acceptedRate(rate))),
      // Kept from construction on; at other sample rates the meters fall faster or slower.
      meterDecay(1.0 / std::pow(10.0, 1.0 / integerRate(acceptedRate(rate)))) {}

float CVeltranMeteredProcessor::setSampleRate(float rate) {
  const float accepted = acceptedRate(rate);
  integerSampleRate.store(integerRate(accepted), relaxed);
  compressor.setSampleRate(static_cast<double>(integerRate(accepted)));
  return accepted;
}

bool CVeltranMeteredProcessor::hasAllBuffers(const float* const* inputs, const float* const* outputs) {
  return inputs && outputs && inputs[0] && inputs[1] && outputs[0] && outputs[1];
}

void CVeltranMeteredProcessor::clearOutputs(float* const* outputs, std::size_t frames) {
  if (!outputs) return;
  for (int channel = 0; channel < 2; ++channel)
    if (outputs[channel]) std::fill(outputs[channel], outputs[channel] + frames, 0.0f);
}

void CVeltranMeteredProcessor::process(const float* const* inputs, float* const* outputs, int frames) {
  processBlock(inputs, nullptr, outputs, frames);
}

void CVeltranMeteredProcessor::process(const float* const* inputs, const float* const* key,
                                       float* const* outputs, int frames) {
  processBlock(inputs, key && key[0] && key[1] ? key : nullptr, outputs, frames);
}

void CVeltranMeteredProcessor::processBlock(const float* const* inputs, const float* const* key,
                                            float* const* outputs, int frames) {
  if (frames <= 0) return;
  if (!hasAllBuffers(inputs, outputs)) {
    clearOutputs(outputs, static_cast<std::size_t>(frames));
    return;
  }
  const float* inLeft = inputs[0];
  const float* inRight = inputs[1];
  float* outLeft = outputs[0];
  float* outRight = outputs[1];
  const double decay = meterDecay;
  MeterLevels m{inputPeakLeft.load(relaxed), inputPeakRight.load(relaxed), outputPeakLeft.load(relaxed),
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
      flushAll(m);
    }
  } else {
    const float makeup = makeupGain.load(relaxed);
    CVeltranCompressorBlock engine(compressor);
    if (key)
      processFrames<true>(engine, m, inLeft, inRight, DetectorInput{key[0], key[1]}, outLeft, outRight,
                          frames, makeup, decay);
    else
      processFrames<false>(engine, m, inLeft, inRight, DetectorInput{nullptr, nullptr}, outLeft, outRight,
                           frames, makeup, decay);
  }

  inputPeakLeft.store(m.inputLeft, relaxed);
  inputPeakRight.store(m.inputRight, relaxed);
  outputPeakLeft.store(m.outputLeft, relaxed);
  outputPeakRight.store(m.outputRight, relaxed);
  gainReductionPeak.store(m.gainReduction, relaxed);
}

MeterLevels CVeltranMeteredProcessor::meters() const {
  return {inputPeakLeft.load(relaxed), inputPeakRight.load(relaxed), outputPeakLeft.load(relaxed),
          outputPeakRight.load(relaxed), gainReductionPeak.load(relaxed)};
}

float CVeltranMeteredProcessor::tubeReadout() const {
  return power(inputPeakLeft.load(relaxed), kTubeExponent);
}

float CVeltranMeteredProcessor::needleReadout(float meterMode, float bypassPosition) const {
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
