// The detector on the key input: what the key does to the main input's gain. (That the keyed loop
// is the per-frame loop's arithmetic, bit for bit, is ProcessIdentityTest's.)
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "dsp/CVeltranMeteredProcessor.h"

namespace {

constexpr float kRate = 48000.0f;

/// -20 dB threshold, ratio control 0.6 (10^0.6, about 4:1), 10 ms attack, 100 ms release.
void setUp(CVeltranMeteredProcessor& p, double mode, float makeup) {
  p.compressor.setControl(CVeltranCompressor::kMode, mode);
  p.compressor.setControl(CVeltranCompressor::kThreshold, 20.0 / 60.0);
  p.compressor.setControl(CVeltranCompressor::kRatio, 0.6);
  p.compressor.setControl(CVeltranCompressor::kAttack, 1.0 / 3.0);
  p.compressor.setControl(CVeltranCompressor::kRelease, 0.150515);
  p.setMakeupGain(makeup);
}

/// Blocks of 512 frames (the last one shorter) of in and key through p; outputs into out.
void run(CVeltranMeteredProcessor& p, std::vector<float>& inLeft, std::vector<float>& inRight,
         std::vector<float>& keyLeft, std::vector<float>& keyRight, std::vector<float>& outLeft,
         std::vector<float>& outRight) {
  const int frames = static_cast<int>(inLeft.size());
  for (int done = 0; done < frames; done += 512) {
    const int n = std::min(512, frames - done);
    const float* ins[2] = {inLeft.data() + done, inRight.data() + done};
    const float* key[2] = {keyLeft.data() + done, keyRight.data() + done};
    float* outs[2] = {outLeft.data() + done, outRight.data() + done};
    p.process(ins, key, outs, n);
  }
}

struct Signals {
  explicit Signals(int n) : inLeft(n), inRight(n), keyLeft(n), keyRight(n), outLeft(n), outRight(n) {}
  std::vector<float> inLeft, inRight, keyLeft, keyRight, outLeft, outRight;
};

/// A silent key: the loud main input, which alone would be compressed hard, comes back times the
/// makeup exactly once the gain has settled at 1.
TEST(KeyInput, SilentKeyLeavesTheLoudInputTimesTheMakeup) {
  for (const double mode : {0.0, 1.0}) {
    CVeltranMeteredProcessor p(kRate);
    setUp(p, mode, 2.0f);
    const int frames = 3 * 48000;
    Signals s(frames);
    std::mt19937 random(3);
    std::uniform_real_distribution<float> noise(-0.9f, 0.9f);
    for (int i = 0; i < frames; ++i) {
      s.inLeft[i] = noise(random);
      s.inRight[i] = noise(random);
    }
    run(p, s.inLeft, s.inRight, s.keyLeft, s.keyRight, s.outLeft, s.outRight);
    for (int i = 48000; i < frames; ++i) {
      ASSERT_EQ(s.outLeft[i], 2.0f * s.inLeft[i]) << "mode " << mode << " frame " << i;
      ASSERT_EQ(s.outRight[i], 2.0f * s.inRight[i]) << "mode " << mode << " frame " << i;
    }
  }
}

/// A steady loud key on a quiet tone (which alone stays far below the threshold): the tone is
/// ducked by the static curve's reduction for the detector's level of the key, (level -
/// threshold) (1 - 1/ratio) dB above the knee, within 0.2 dB, in both detector modes. The window
/// holds a quarter of each step's value, so a square wave of amplitude a gives the level a / 2
/// (RMS) or sqrt(a) / 2 (Peak).
TEST(KeyInput, LoudKeyDucksAQuietToneByTheStaticCurve) {
  const double ratio = std::pow(10.0, 0.6);
  for (const double mode : {0.0, 1.0}) {
    for (const float keyLevel : {0.3f, 0.5f, 1.0f}) {
      CVeltranMeteredProcessor p(kRate);
      setUp(p, mode, 1.0f);
      const int frames = 2 * 48000;
      Signals s(frames);
      for (int i = 0; i < frames; ++i) {
        s.inLeft[i] = 0.01f * std::sin(0.05f * i);
        s.inRight[i] = 0.01f * std::sin(0.05f * i + 1.0f);
        s.keyLeft[i] = s.keyRight[i] = (i / 40) % 2 == 0 ? keyLevel : -keyLevel;
      }
      run(p, s.inLeft, s.inRight, s.keyLeft, s.keyRight, s.outLeft, s.outRight);
      const double level = 0.5 * (mode > 0.5 ? std::sqrt(static_cast<double>(keyLevel)) : keyLevel);
      const double expectedDb = -(20.0 * std::log10(level) + 20.0) * (1.0 - 1.0 / ratio);
      for (int i = frames - 4800; i < frames; ++i) {
        if (std::fabs(s.inLeft[i]) < 0.005f) continue;
        const double gainDb = 20.0 * std::log10(static_cast<double>(s.outLeft[i]) / s.inLeft[i]);
        ASSERT_NEAR(gainDb, expectedDb, 0.2) << "mode " << mode << " key " << keyLevel << " frame " << i;
      }
    }
  }
}

/// Hostile keys (NaN, infinities, 1e38, subnormals, mixed with loud and silent stretches) never
/// make an output non-finite or louder than its input times the makeup.
TEST(KeyInput, HostileKeyKeepsTheOutputsFiniteAndNoLouderThanTheInput) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float hostile[] = {nan, inf, -inf, 1e38f, -1e38f, 1e-40f, -1e-45f, 0.0f, 0.8f};
  for (const double mode : {0.0, 1.0}) {
    CVeltranMeteredProcessor p(kRate);
    setUp(p, mode, 3.0f);
    const int frames = 4 * 48000;
    Signals s(frames);
    std::mt19937 random(17);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int i = 0; i < frames; ++i) {
      s.inLeft[i] = noise(random);
      s.inRight[i] = 0.5f * noise(random);
      // Stretches of one hostile value, and stretches picking one per frame.
      const int stretch = i / 4000;
      const int pick = stretch % 2 == 0 ? (stretch / 2) % 9 : static_cast<int>(random() % 9);
      s.keyLeft[i] = hostile[pick];
      s.keyRight[i] = hostile[(pick + stretch) % 9];
    }
    run(p, s.inLeft, s.inRight, s.keyLeft, s.keyRight, s.outLeft, s.outRight);
    for (int i = 0; i < frames; ++i) {
      ASSERT_TRUE(std::isfinite(s.outLeft[i]) && std::isfinite(s.outRight[i])) << "frame " << i;
      ASSERT_LE(std::fabs(s.outLeft[i]), std::fabs(3.0f * s.inLeft[i])) << "frame " << i;
      ASSERT_LE(std::fabs(s.outRight[i]), std::fabs(3.0f * s.inRight[i])) << "frame " << i;
    }
    const MeterLevels m = p.meters();
    EXPECT_TRUE(std::isfinite(m.inputLeft) && std::isfinite(m.outputLeft) && std::isfinite(m.gainReduction));
  }
}

}  // namespace
