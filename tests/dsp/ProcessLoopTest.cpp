// The effect's audio path: bypass, makeup, the five followers and their read-outs, sample rate,
// suspend and resume, and block-size and buffer-layout independence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "plugin/CHalvoVST.h"

namespace {

/// Two channels of n frames, handed to the effect as the host would.
struct Stereo {
  explicit Stereo(int n, float left = 0, float right = 0) : left(n, left), right(n, right) {}
  std::vector<float> left, right;
  float* channels[2];
  float** pointers() {
    channels[0] = left.data();
    channels[1] = right.data();
    return channels;
  }
  int frames() const { return static_cast<int>(left.size()); }
};

void process(CHalvoVST& effect, Stereo& in, Stereo& out) {
  effect.processReplacing(in.pointers(), out.pointers(), in.frames());
}

/// Processes n frames of a constant pair and returns the last output pair's left sample.
float processConstant(CHalvoVST& effect, int n, float left, float right) {
  Stereo in(n, left, right), out(n);
  process(effect, in, out);
  return out.left.back();
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

struct MeterValues {
  float inLeft, inRight, outLeft, outRight, reduction;
};
MeterValues meters(const CHalvoVST& e) {
  return {e.inputPeakLeft, e.inputPeakRight, e.outputPeakLeft, e.outputPeakRight, e.gainReductionPeak};
}
bool sameBits(const MeterValues& a, const MeterValues& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

/// Compressing hard: -20 dB threshold, 10:1, peak detection, 10 ms attack, 100 ms release.
void setCompressing(CHalvoVST& effect) {
  effect.setParameter(kThreshold, 20.0f / 60.0f);
  effect.setParameter(kRatio, 1.0f);
  effect.setParameter(kMode, 1.0f);
  effect.setParameter(kAttack, 1.0f / 3.0f);
  effect.setParameter(kRelease, 0.150515f);
}

TEST(ProcessLoop, ZeroOrNegativeFramesTouchNothing) {
  CHalvoVST effect(nullptr);
  processConstant(effect, 64, 0.5f, 0.5f);
  const MeterValues before = meters(effect);
  for (int frames : {0, -1}) {
    Stereo in(4, 0.25f, 0.25f), out(4, 7.0f, 7.0f);
    effect.processReplacing(in.pointers(), out.pointers(), frames);
    EXPECT_EQ(out.left, std::vector<float>(4, 7.0f));
    EXPECT_EQ(out.right, std::vector<float>(4, 7.0f));
    EXPECT_TRUE(sameBits(meters(effect), before));
  }
}

TEST(ProcessLoop, BypassCopiesExactlyWhileMetersFallAndTheEngineIsFrozen) {
  CHalvoVST bypassed(nullptr), straight(nullptr);
  setCompressing(bypassed);
  setCompressing(straight);
  Stereo loud(300, 0.5f, 0.4f), out(300);
  process(bypassed, loud, out);
  process(straight, loud, out);
  const MeterValues before = meters(bypassed);

  bypassed.setParameter(kBypass, 1.0f);
  Stereo in(44100), copy(44100);
  for (int i = 0; i < in.frames(); ++i) {
    in.left[i] = i % 3 == 0 ? 1e-30f : std::sin(i * 0.1f);
    in.right[i] = i % 5 == 0 ? -4e-45f : 2.0f * std::cos(i * 0.07f);
  }
  process(bypassed, in, copy);
  EXPECT_TRUE(sameBits(copy.left, in.left));
  EXPECT_TRUE(sameBits(copy.right, in.right));
  // -20 dB per second at 44100 Hz, whatever the bypassed signal.
  const MeterValues after = meters(bypassed);
  EXPECT_NEAR(after.inLeft / before.inLeft, 0.1, 1e-4);
  EXPECT_NEAR(after.inRight / before.inRight, 0.1, 1e-4);
  EXPECT_NEAR(after.outLeft / before.outLeft, 0.1, 1e-4);
  EXPECT_NEAR(after.reduction / before.reduction, 0.1, 1e-4);

  // The engine did not advance: after bypass it carries on as if the bypassed frames never were.
  bypassed.setParameter(kBypass, 0.0f);
  Stereo more(1000), afterBypass(1000), afterNothing(1000);
  for (int i = 0; i < more.frames(); ++i) more.left[i] = more.right[i] = 0.8f * std::sin(i * 0.05f);
  process(bypassed, more, afterBypass);
  process(straight, more, afterNothing);
  EXPECT_TRUE(sameBits(afterBypass.left, afterNothing.left));
}

TEST(ProcessLoop, BypassValueOfOneHalfCountsAsBypassed) {
  CHalvoVST effect(nullptr);
  effect.bypassValue = 0.5f;
  Stereo in(8, 1e-30f, 0.25f), out(8);
  process(effect, in, out);
  EXPECT_TRUE(sameBits(out.left, in.left));  // processing would have flushed it to 0
  effect.bypassValue = 0.49999997f;
  process(effect, in, out);
  EXPECT_EQ(out.left[0], 0.0f);
}

TEST(ProcessLoop, NegativeSamplesNeverRaiseTheInputMeters) {
  CHalvoVST effect(nullptr);
  processConstant(effect, 1000, -0.9f, -0.1f);
  EXPECT_EQ(effect.inputPeakLeft, 0.0f);
  EXPECT_EQ(effect.inputPeakRight, 0.0f);
}

TEST(ProcessLoop, LeftFollowersCarryTheLouderChannel) {
  CHalvoVST effect(nullptr);
  processConstant(effect, 1, 0.0f, 0.5f);
  EXPECT_EQ(effect.inputPeakLeft, 0.5f);
  EXPECT_EQ(effect.inputPeakRight, 0.5f);
  EXPECT_NEAR(effect.getParameter(kLeftTubeReadout), 0.7145, 1e-4);
  EXPECT_EQ(effect.getParameter(kRightTubeReadout), effect.getParameter(kLeftTubeReadout));
  // The right followers keep their own values.
  processConstant(effect, 1, 0.6f, 0.0f);
  EXPECT_EQ(effect.inputPeakLeft, 0.6f);
  EXPECT_EQ(effect.inputPeakRight, static_cast<float>(0.5f * effect.meterDecay));
}

TEST(ProcessLoop, MakeupOfPlus20DbMultipliesByTenWithoutClipping) {
  CHalvoVST effect(nullptr);
  effect.setParameter(kMakeup, 1.0f);
  EXPECT_FLOAT_EQ(effect.makeupGain, 10.0f);
  EXPECT_EQ(processConstant(effect, 2000, 0.5f, 0.5f), 5.0f);  // below the knee: gain exactly 1
  EXPECT_EQ(effect.outputPeakLeft, 5.0f);
}

TEST(ProcessLoop, TinyInputsComeOutAsExactZero) {
  CHalvoVST effect(nullptr);
  Stereo in(16, 1e-30f, -1e-30f), out(16, 1.0f, 1.0f);
  process(effect, in, out);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(out.left[i], 0.0f);
    EXPECT_EQ(out.right[i], 0.0f);
  }
}

TEST(ProcessLoop, SampleRateFloorAndIntegerRate) {
  CHalvoVST low(nullptr), reference(nullptr), fast(nullptr);
  const double decay = low.meterDecay;
  low.setSampleRate(22050);
  EXPECT_EQ(low.getSampleRate(), 44100.0f);
  EXPECT_EQ(low.integerSampleRate, 44100);
  fast.setSampleRate(96000);
  for (CHalvoVST* e : {&low, &reference, &fast}) setCompressing(*e);  // coefficients follow the rate

  Stereo in(4000), outLow(4000), outReference(4000), outFast(4000);
  for (int i = 0; i < in.frames(); ++i) in.left[i] = in.right[i] = std::sin(i * 0.03f);
  process(low, in, outLow);
  process(reference, in, outReference);
  process(fast, in, outFast);
  EXPECT_TRUE(sameBits(outLow.left, outReference.left));
  EXPECT_FALSE(sameBits(outFast.left, outReference.left));

  low.setSampleRate(48000.7f);
  EXPECT_EQ(low.integerSampleRate, 48000);
  EXPECT_EQ(low.getSampleRate(), 48000.7f);
  EXPECT_EQ(low.meterDecay, decay);
  low.setSampleRate(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(low.integerSampleRate, 44100);
  low.setSampleRate(std::numeric_limits<float>::infinity());
  EXPECT_GT(low.integerSampleRate, 0);
}

TEST(ProcessLoop, SuspendAndResumeKeepTheMeters) {
  CHalvoVST effect(nullptr);
  processConstant(effect, 500, 0.5f, 0.5f);
  effect.setSampleRate(48000);
  const MeterValues before = meters(effect);
  effect.suspend();
  effect.resume();
  EXPECT_EQ(effect.getSampleRate(), 48000.0f);
  EXPECT_TRUE(sameBits(meters(effect), before));
  processConstant(effect, 100, 0.0f, 0.0f);
  EXPECT_LT(effect.inputPeakLeft, before.inLeft);
  EXPECT_GT(effect.inputPeakLeft, 0.49f);
}

TEST(ProcessLoop, ResumeRefillsTheWindowFromEmpty) {
  CHalvoVST resumed(nullptr), running(nullptr);
  setCompressing(resumed);
  setCompressing(running);
  processConstant(resumed, 2048, 0.5f, 0.5f);
  processConstant(running, 2048, 0.5f, 0.5f);
  resumed.resume();
  // An emptied window reads low, so the gain recovers before it settles again.
  EXPECT_GT(processConstant(resumed, 64, 0.5f, 0.5f), processConstant(running, 64, 0.5f, 0.5f));
}

TEST(ProcessLoop, ReadoutsInEachMeterMode) {
  struct Case {
    float meterMode;  // normalised: 0 IN, 0.5 OUT, 1 GR
    bool bypassed;
  };
  const Case cases[] = {{0.0f, false}, {0.5f, false}, {1.0f, false}, {1.0f, true}};
  for (const Case& c : cases) {
    CHalvoVST effect(nullptr);
    setCompressing(effect);
    effect.setParameter(kMakeup, 0.75f);  // +10 dB: output above input
    effect.setParameter(kMeterMode, c.meterMode);
    processConstant(effect, 3000, 0.7f, 0.3f);
    effect.setParameter(kBypass, c.bypassed ? 1.0f : 0.0f);
    const float in = effect.inputPeakLeft, out = effect.outputPeakLeft, reduction = effect.gainReductionPeak;
    ASSERT_GT(reduction, 0.1f);
    ASSERT_NE(in, out);
    const float p = static_cast<float>(std::pow(reduction, 0.54f));
    const float expected[] = {0.75f * static_cast<float>(std::pow(in, 0.54f)),
                              0.75f * static_cast<float>(std::pow(out, 0.54f)), c.bypassed ? 0.75f * p : 0.75f - 0.75f * p};
    const int which = c.meterMode == 0.0f ? 0 : c.meterMode == 0.5f ? 1 : 2;
    EXPECT_FLOAT_EQ(effect.getParameter(kNeedleMeterReadout), expected[which]) << c.meterMode << c.bypassed;
    EXPECT_FLOAT_EQ(effect.getParameter(kLeftTubeReadout), static_cast<float>(std::pow(in, 0.485f)));
  }
  CHalvoVST fresh(nullptr);
  fresh.setParameter(kMeterMode, 1.0f);
  EXPECT_EQ(fresh.getParameter(kNeedleMeterReadout), 0.75f);  // GR, no reduction yet
  processConstant(fresh, 1, 0.1f, 0.1f);                       // the first gains are 0: full reduction
  EXPECT_EQ(fresh.gainReductionPeak, 1.0f);
  EXPECT_EQ(fresh.getParameter(kNeedleMeterReadout), 0.0f);
  fresh.setParameter(kMeterMode, 0.0f);
  EXPECT_EQ(fresh.getParameter(kNeedleMeterReadout), 0.75f * static_cast<float>(std::pow(0.1f, 0.54f)));
  EXPECT_EQ(fresh.getParameter(14), 0.0f);
}

/// A varied stereo test signal: noise, a sine and near-silence.
Stereo testSignal(int n, unsigned seed) {
  Stereo s(n);
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
  for (int i = 0; i < n; ++i) {
    const float envelope = (i / 2000) % 3 == 2 ? 1e-7f : 1.0f;
    s.left[i] = envelope * (0.6f * std::sin(i * 0.013f) + 0.3f * noise(random));
    s.right[i] = envelope * 0.9f * noise(random);
  }
  return s;
}

TEST(ProcessLoop, OutputDoesNotDependOnBlockSplitsOrInPlaceBuffers) {
  const int n = 20000;
  Stereo in = testSignal(n, 7);
  CHalvoVST whole(nullptr), split(nullptr), inPlace(nullptr);
  for (CHalvoVST* e : {&whole, &split, &inPlace}) setCompressing(*e);

  Stereo outWhole(n);
  process(whole, in, outWhole);

  Stereo outSplit(n);
  Stereo buffer = in;  // processed in place, block by block
  std::mt19937 random(3);
  for (int first = 0; first < n;) {
    const int count = std::min(n - first, static_cast<int>(random() % 700) + 1);
    float* ins[2] = {in.left.data() + first, in.right.data() + first};
    float* outs[2] = {outSplit.left.data() + first, outSplit.right.data() + first};
    split.processReplacing(ins, outs, count);
    float* same[2] = {buffer.left.data() + first, buffer.right.data() + first};
    inPlace.processReplacing(same, same, count);
    first += count;
  }
  EXPECT_TRUE(sameBits(outSplit.left, outWhole.left));
  EXPECT_TRUE(sameBits(outSplit.right, outWhole.right));
  EXPECT_TRUE(sameBits(buffer.left, outWhole.left));
  EXPECT_TRUE(sameBits(buffer.right, outWhole.right));
  EXPECT_TRUE(sameBits(meters(split), meters(whole)));
  EXPECT_TRUE(sameBits(meters(inPlace), meters(whole)));
}

TEST(ProcessLoop, NonFiniteBurstsLeaveNoTraceOnceTheyStop) {
  const float kinds[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity()};
  const int n = 6000, burstStart = 2000, burstEnd = 2100;
  for (bool withResume : {false, true}) {
    for (float bad : kinds) {
      // Against an effect that saw silence in place of the bad samples, everything but the bad
      // frames' own outputs must match bit for bit.
      Stereo poisonedIn = testSignal(n, 11), cleanIn = poisonedIn;
      for (int i = burstStart; i < burstEnd; ++i) {
        poisonedIn.left[i] = poisonedIn.right[i] = bad;
        cleanIn.left[i] = cleanIn.right[i] = 0.0f;
      }
      CHalvoVST poisoned(nullptr), clean(nullptr);
      setCompressing(poisoned);
      setCompressing(clean);
      Stereo poisonedOut(n), cleanOut(n);
      const int half = burstEnd + 50;
      float* pi[2] = {poisonedIn.left.data(), poisonedIn.right.data()};
      float* po[2] = {poisonedOut.left.data(), poisonedOut.right.data()};
      float* ci[2] = {cleanIn.left.data(), cleanIn.right.data()};
      float* co[2] = {cleanOut.left.data(), cleanOut.right.data()};
      poisoned.processReplacing(pi, po, half);
      clean.processReplacing(ci, co, half);
      if (withResume) {
        poisoned.suspend();
        poisoned.resume();
        clean.suspend();
        clean.resume();
      }
      for (float*& p : pi) p += half;
      for (float*& p : po) p += half;
      for (float*& p : ci) p += half;
      for (float*& p : co) p += half;
      poisoned.processReplacing(pi, po, n - half);
      clean.processReplacing(ci, co, n - half);

      for (int i = 0; i < n; ++i) {
        if (i >= burstStart && i < burstEnd) {
          ASSERT_FALSE(std::isfinite(poisonedOut.left[i])) << i;  // the bad sample itself passes
        } else {
          ASSERT_EQ(poisonedOut.left[i], cleanOut.left[i]) << i << " " << bad << " " << withResume;
          ASSERT_EQ(poisonedOut.right[i], cleanOut.right[i]) << i;
        }
      }
      EXPECT_TRUE(sameBits(meters(poisoned), meters(clean)));
      EXPECT_TRUE(std::isfinite(poisoned.getParameter(kLeftTubeReadout)));
    }
  }
}

}  // namespace
