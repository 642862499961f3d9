// The audio path: bypass, makeup, the five followers and their read-outs, sample rate, reset,
// and block-size and buffer-layout independence.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <thread>
#include <vector>

#include "dsp/CVeltranMeteredProcessor.h"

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

using Control = CVeltranCompressor::Control;

void process(CVeltranMeteredProcessor& effect, Stereo& in, Stereo& out) {
  effect.process(in.pointers(), out.pointers(), in.frames());
}

/// Processes n frames of a constant pair and returns the last output pair's left sample.
float processConstant(CVeltranMeteredProcessor& effect, int n, float left, float right) {
  Stereo in(n, left, right), out(n);
  process(effect, in, out);
  return out.left.back();
}

bool sameBits(const std::vector<float>& a, const std::vector<float>& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0;
}

MeterLevels meters(const CVeltranMeteredProcessor& e) {
  return e.meters();
}
bool sameBits(const MeterLevels& a, const MeterLevels& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The five controls as the effect sets them from its parameters after every change.
void setControls(CVeltranMeteredProcessor& effect, double mode, double attack, double release,
                 double threshold, double ratio) {
  effect.compressor.setControl(Control::kMode, mode);
  effect.compressor.setControl(Control::kAttack, attack);
  effect.compressor.setControl(Control::kRelease, release);
  effect.compressor.setControl(Control::kThreshold, threshold);
  effect.compressor.setControl(Control::kRatio, ratio);
}

/// The factory program's settings: RMS, 50 ms attack, 200 ms release, threshold 0 dB, 2:1.
struct FactoryProcessor : CVeltranMeteredProcessor {
  FactoryProcessor() : CVeltranMeteredProcessor(44100.0f) {
    setControls(*this, 0.0, 0.5663233, 0.30103, 0.0, 0.1);
  }
};

/// Compressing hard: -20 dB threshold, 10:1, peak detection, 10 ms attack, 100 ms release.
void setCompressing(CVeltranMeteredProcessor& effect) {
  setControls(effect, 1.0, 1.0 / 3.0, 0.150515, 1.0 / 3.0, 1.0);
}

/// The needle in Meter Mode position m, processing.
float needle(const CVeltranMeteredProcessor& effect, float m) {
  return effect.needleReadout(m, effect.getBypass());
}

TEST(ProcessLoop, ZeroOrNegativeFramesTouchNothing) {
  FactoryProcessor effect;
  processConstant(effect, 64, 0.5f, 0.5f);
  const MeterLevels before = meters(effect);
  for (int frames : {0, -1}) {
    Stereo in(4, 0.25f, 0.25f), out(4, 7.0f, 7.0f);
    effect.process(in.pointers(), out.pointers(), frames);
    EXPECT_EQ(out.left, std::vector<float>(4, 7.0f));
    EXPECT_EQ(out.right, std::vector<float>(4, 7.0f));
    EXPECT_TRUE(sameBits(meters(effect), before));
  }
}

TEST(ProcessLoop, BypassCopiesExactlyWhileMetersFallAndTheEngineIsFrozen) {
  FactoryProcessor bypassed, straight;
  setCompressing(bypassed);
  setCompressing(straight);
  Stereo loud(300, 0.5f, 0.4f), out(300);
  process(bypassed, loud, out);
  process(straight, loud, out);
  const MeterLevels before = meters(bypassed);

  bypassed.setBypass(1.0f);
  Stereo in(44100), copy(44100);
  for (int i = 0; i < in.frames(); ++i) {
    in.left[i] = i % 3 == 0 ? 1e-30f : std::sin(i * 0.1f);
    in.right[i] = i % 5 == 0 ? -4e-45f : 2.0f * std::cos(i * 0.07f);
  }
  process(bypassed, in, copy);
  EXPECT_TRUE(sameBits(copy.left, in.left));
  EXPECT_TRUE(sameBits(copy.right, in.right));
  // -20 dB per second at 44100 Hz, whatever the bypassed signal.
  const MeterLevels after = meters(bypassed);
  EXPECT_NEAR(after.inputLeft / before.inputLeft, 0.1, 1e-4);
  EXPECT_NEAR(after.inputRight / before.inputRight, 0.1, 1e-4);
  EXPECT_NEAR(after.outputLeft / before.outputLeft, 0.1, 1e-4);
  EXPECT_NEAR(after.gainReduction / before.gainReduction, 0.1, 1e-4);

  // The engine did not advance: after bypass it carries on as if the bypassed frames never were.
  bypassed.setBypass(0.0f);
  Stereo more(1000), afterBypass(1000), afterNothing(1000);
  for (int i = 0; i < more.frames(); ++i) more.left[i] = more.right[i] = 0.8f * std::sin(i * 0.05f);
  process(bypassed, more, afterBypass);
  process(straight, more, afterNothing);
  EXPECT_TRUE(sameBits(afterBypass.left, afterNothing.left));
}

TEST(ProcessLoop, BypassValueOfOneHalfCountsAsBypassed) {
  FactoryProcessor effect;
  effect.setBypass(0.5f);
  Stereo in(8, 1e-30f, 0.25f), out(8);
  process(effect, in, out);
  EXPECT_TRUE(sameBits(out.left, in.left));  // processing would have flushed it to 0
  effect.setBypass(0.49999997f);
  process(effect, in, out);
  EXPECT_EQ(out.left[0], 0.0f);
}

TEST(ProcessLoop, NegativeSamplesNeverRaiseTheInputMeters) {
  FactoryProcessor effect;
  processConstant(effect, 1000, -0.9f, -0.1f);
  EXPECT_EQ(effect.meters().inputLeft, 0.0f);
  EXPECT_EQ(effect.meters().inputRight, 0.0f);
}

TEST(ProcessLoop, LeftFollowersCarryTheLouderChannel) {
  FactoryProcessor effect;
  processConstant(effect, 1, 0.0f, 0.5f);
  EXPECT_EQ(effect.meters().inputLeft, 0.5f);
  EXPECT_EQ(effect.meters().inputRight, 0.5f);
  EXPECT_NEAR(effect.tubeReadout(), 0.7145, 1e-4);
  // The right followers keep their own values.
  processConstant(effect, 1, 0.6f, 0.0f);
  EXPECT_EQ(effect.meters().inputLeft, 0.6f);
  EXPECT_EQ(effect.meters().inputRight, static_cast<float>(0.5f * effect.getMeterDecay()));
}

TEST(ProcessLoop, MakeupOfPlus20DbMultipliesByTenWithoutClipping) {
  FactoryProcessor effect;
  effect.setMakeupGain(10.0f);
  EXPECT_EQ(processConstant(effect, 2000, 0.5f, 0.5f), 5.0f);  // below the knee: gain exactly 1
  EXPECT_EQ(effect.meters().outputLeft, 5.0f);
}

TEST(ProcessLoop, TinyInputsComeOutAsExactZero) {
  FactoryProcessor effect;
  Stereo in(16, 1e-30f, -1e-30f), out(16, 1.0f, 1.0f);
  process(effect, in, out);
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(out.left[i], 0.0f);
    EXPECT_EQ(out.right[i], 0.0f);
  }
}

TEST(ProcessLoop, SampleRateFloorAndIntegerRate) {
  FactoryProcessor low, reference, fast;
  const double decay = low.getMeterDecay();
  EXPECT_EQ(low.setSampleRate(22050), 44100.0f);
  EXPECT_EQ(low.getIntegerSampleRate(), 44100);
  fast.setSampleRate(96000);
  for (CVeltranMeteredProcessor* e : {&low, &reference, &fast})
    setCompressing(*e);  // coefficients follow the rate

  Stereo in(4000), outLow(4000), outReference(4000), outFast(4000);
  for (int i = 0; i < in.frames(); ++i) in.left[i] = in.right[i] = std::sin(i * 0.03f);
  process(low, in, outLow);
  process(reference, in, outReference);
  process(fast, in, outFast);
  EXPECT_TRUE(sameBits(outLow.left, outReference.left));
  EXPECT_FALSE(sameBits(outFast.left, outReference.left));

  EXPECT_EQ(low.setSampleRate(48000.7f), 48000.7f);
  EXPECT_EQ(low.getIntegerSampleRate(), 48000);
  EXPECT_EQ(low.getMeterDecay(), decay);
  EXPECT_EQ(low.setSampleRate(std::numeric_limits<float>::quiet_NaN()), 44100.0f);
  EXPECT_EQ(low.getIntegerSampleRate(), 44100);
  low.setSampleRate(std::numeric_limits<float>::infinity());
  EXPECT_GT(low.getIntegerSampleRate(), 0);
}

TEST(ProcessLoop, ResetKeepsTheMeters) {
  FactoryProcessor effect;
  processConstant(effect, 500, 0.5f, 0.5f);
  const MeterLevels before = meters(effect);
  effect.reset();
  EXPECT_TRUE(sameBits(meters(effect), before));
  processConstant(effect, 100, 0.0f, 0.0f);
  EXPECT_LT(effect.meters().inputLeft, before.inputLeft);
  EXPECT_GT(effect.meters().inputLeft, 0.49f);
}

TEST(ProcessLoop, ResetRefillsTheWindowFromEmpty) {
  FactoryProcessor resumed, running;
  setCompressing(resumed);
  setCompressing(running);
  processConstant(resumed, 2048, 0.5f, 0.5f);
  processConstant(running, 2048, 0.5f, 0.5f);
  resumed.reset();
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
    FactoryProcessor effect;
    setCompressing(effect);
    effect.setMakeupGain(3.1622777f);  // +10 dB: output above input
    processConstant(effect, 3000, 0.7f, 0.3f);
    effect.setBypass(c.bypassed ? 1.0f : 0.0f);
    const MeterLevels m = effect.meters();
    ASSERT_GT(m.gainReduction, 0.1f);
    ASSERT_NE(m.inputLeft, m.outputLeft);
    const float p = static_cast<float>(std::pow(m.gainReduction, 0.54f));
    const float expected[] = {0.75f * static_cast<float>(std::pow(m.inputLeft, 0.54f)),
                              0.75f * static_cast<float>(std::pow(m.outputLeft, 0.54f)),
                              c.bypassed ? 0.75f * p : 0.75f - 0.75f * p};
    const int which = c.meterMode == 0.0f ? 0 : c.meterMode == 0.5f ? 1 : 2;
    EXPECT_FLOAT_EQ(needle(effect, c.meterMode), expected[which]) << c.meterMode << c.bypassed;
    EXPECT_FLOAT_EQ(effect.tubeReadout(), static_cast<float>(std::pow(m.inputLeft, 0.485f)));
  }
  FactoryProcessor fresh;
  EXPECT_EQ(needle(fresh, 1.0f), 0.75f);  // GR, no reduction yet
  processConstant(fresh, 1, 0.1f, 0.1f);  // the first gains are 0: full reduction
  EXPECT_EQ(fresh.meters().gainReduction, 1.0f);
  EXPECT_EQ(needle(fresh, 1.0f), 0.0f);
  EXPECT_EQ(needle(fresh, 0.0f), 0.75f * static_cast<float>(std::pow(0.1f, 0.54f)));
  EXPECT_EQ(needle(fresh, 0.25f), 0.0f);  // no meter mode there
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
  FactoryProcessor whole, split, inPlace;
  for (CVeltranMeteredProcessor* e : {&whole, &split, &inPlace}) setCompressing(*e);

  Stereo outWhole(n);
  process(whole, in, outWhole);

  Stereo outSplit(n);
  Stereo buffer = in;  // processed in place, block by block
  std::mt19937 random(3);
  for (int first = 0; first < n;) {
    const int count = std::min(n - first, static_cast<int>(random() % 700) + 1);
    float* ins[2] = {in.left.data() + first, in.right.data() + first};
    float* outs[2] = {outSplit.left.data() + first, outSplit.right.data() + first};
    split.process(ins, outs, count);
    float* same[2] = {buffer.left.data() + first, buffer.right.data() + first};
    inPlace.process(same, same, count);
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
      FactoryProcessor poisoned, clean;
      setCompressing(poisoned);
      setCompressing(clean);
      Stereo poisonedOut(n), cleanOut(n);
      const int half = burstEnd + 50;
      float* pi[2] = {poisonedIn.left.data(), poisonedIn.right.data()};
      float* po[2] = {poisonedOut.left.data(), poisonedOut.right.data()};
      float* ci[2] = {cleanIn.left.data(), cleanIn.right.data()};
      float* co[2] = {cleanOut.left.data(), cleanOut.right.data()};
      poisoned.process(pi, po, half);
      clean.process(ci, co, half);
      if (withResume) {
        poisoned.reset();
        clean.reset();
      }
      for (float*& p : pi) p += half;
      for (float*& p : po) p += half;
      for (float*& p : ci) p += half;
      for (float*& p : co) p += half;
      poisoned.process(pi, po, n - half);
      clean.process(ci, co, n - half);

      for (int i = 0; i < n; ++i) {
        if (i >= burstStart && i < burstEnd) {
          ASSERT_FALSE(std::isfinite(poisonedOut.left[i])) << i;  // the bad sample itself passes
        } else {
          ASSERT_EQ(poisonedOut.left[i], cleanOut.left[i]) << i << " " << bad << " " << withResume;
          ASSERT_EQ(poisonedOut.right[i], cleanOut.right[i]) << i;
        }
      }
      EXPECT_TRUE(sameBits(meters(poisoned), meters(clean)));
      EXPECT_TRUE(std::isfinite(poisoned.tubeReadout()));
    }
  }
}

TEST(ProcessLoop, AutomationFromAnotherThreadNeverMixesTheCoefficientsOfTwoSettings) {
  // Attack and threshold flip between their ends as fast as another thread can set them. Each
  // block must compute with the coefficients of one setting per control: a smoother coefficient
  // of one attack with the complement of another, or the knee of one threshold with the line of
  // another, would lift the gain above 1 and the output above the input (makeup is 0 dB).
  FactoryProcessor effect;
  setCompressing(effect);
  std::atomic<bool> stop{false};
  std::thread automation([&] {
    for (bool up = false; !stop.load(std::memory_order_relaxed); up = !up) {
      effect.compressor.setControl(Control::kAttack, up ? 1.0 : 0.0);
      effect.compressor.setControl(Control::kThreshold, up ? 0.0 : 0.9);
    }
  });
  Stereo in = testSignal(64 * 1024, 5), out(64);
  int louder = 0;
  for (int block = 0; block < 200000 && louder == 0; ++block) {
    const int first = (block % 1024) * 64;
    const float* ins[2] = {in.left.data() + first, in.right.data() + first};
    effect.process(ins, out.pointers(), 64);
    for (int i = 0; i < 64; ++i)
      louder +=
          std::fabs(out.left[i]) > std::fabs(ins[0][i]) || std::fabs(out.right[i]) > std::fabs(ins[1][i]);
  }
  stop = true;
  automation.join();
  EXPECT_EQ(louder, 0);
}

}  // namespace
