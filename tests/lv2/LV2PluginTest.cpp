// The LV2 plug-in against the VST effect, both loaded from their libraries through their exported
// entries: at the same positions (the LV2 side given them as port values in real units) the two
// must give the same samples bit for bit and the same read-outs, hostile values included, since
// both formats go through the parameter table's one rule.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "LV2Instance.h"
#include "VSTInstance.h"

namespace {

using namespace lv2ports;

constexpr int kBlock = 512;
constexpr int kBlocks = 96;
const float kNaN = std::numeric_limits<float>::quiet_NaN();
const float kInf = std::numeric_limits<float>::infinity();

/// Drum-like bursts over quiet noise: loud enough to be compressed, with silences to release in.
struct Signal {
  std::vector<float> left, right;
  Signal() {
    std::mt19937 random(14);
    std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
    for (int i = 0; i < kBlock * kBlocks; ++i) {
      const float envelope = (i / 6000) % 2 ? 0.9f * std::exp(-(i % 6000) / 1500.0f) : 0.01f;
      left.push_back(envelope * noise(random));
      right.push_back(0.6f * envelope * noise(random));
    }
  }
};

const Signal& signal() {
  static const Signal s;
  return s;
}

bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

/// The VST position that the LV2 port's value stands for: the value clamped to the port's range,
/// through the parameter table's curve.
float positionFor(std::uint32_t port, float value) {
  static CVeltranParameterTable table;
  static const bool defined = (table.defineAll(), true);
  (void)defined;
  return positionOf(table, port, value);
}

struct Setting {
  const char* name;
  float rate;
  // bypass, threshold, ratio, attack, release, makeup, mode, meter mode: port values
  float values[kNumControlPorts];
};

// clang-format off
const Setting kSettings[] = {
    {"factory", 44100, {0, 0, 2, 50, 200, 0, 0, 3}},
    {"peak, hot", 44100, {0, -30, 9, 7.94328308f, 315.478668f, 4, 1, 2}},
    {"rms, slow", 44100, {0, -42.5f, 4.5f, 300, 3000, 12, 0, 1}},
    {"bypassed", 44100, {1, -40, 11, 1, 50, 20, 1, 3}},
    // Hostile: values outside the ports' ranges (a threshold above full scale, a ratio past the
    // top, an attack and a release whose logarithm would be NaN or infinite, infinities) are
    // taken as their range's end; a NaN is refused.
    {"hostile, taken or refused", 44100, {0.7f, 12, 30, -5, 0, kNaN, 0.7f, 7}},
    {"hostile, infinities", 44100, {kInf, -kInf, kInf, kInf, -kInf, 1e30f, -kInf, kNaN}},
    {"96 kHz", 96000, {0, -24, 6, 3, 120, 6, 1, 3}},
    {"below 44.1 kHz", 22050, {0, -18, 3, 20, 500, 2, 0, 3}},
};
// clang-format on

class LV2AgainstVST : public ::testing::TestWithParam<Setting> {};

TEST_P(LV2AgainstVST, SameSamplesAndReadoutsAtTheSamePositions) {
  const Setting& setting = GetParam();
  LV2Instance lv2(VELTRAN_LV2_DSP_FILE, setting.rate, kBlock);
  VSTInstance vst(VELTRAN_VST_FILE, setting.rate, kBlock);
  ASSERT_EQ(lv2.error(), "");
  ASSERT_EQ(vst.error(), "");
  for (std::uint32_t i = 0; i < kNumControlPorts; ++i) {
    const std::uint32_t port = kFirstControlPort + i;
    lv2.port(port) = setting.values[i];
    vst.setParameter(parameterOfPort(port), positionFor(port, setting.values[i]));
  }
  long differing = 0, compared = 0, readoutsDiffering = 0;
  float deepestReduction = 0.0f;
  for (int b = 0; b < kBlocks; ++b) {
    const float* left = signal().left.data() + b * kBlock;
    const float* right = signal().right.data() + b * kBlock;
    lv2.run(left, right, kBlock);
    vst.process(left, right, kBlock);
    for (int i = 0; i < kBlock; ++i) {
      differing += !sameBits(lv2.outputLeft()[i], vst.outputLeft()[i]);
      differing += !sameBits(lv2.outputRight()[i], vst.outputRight()[i]);
    }
    compared += 2 * kBlock;
    // The VST effect's meters decay at the 44100 Hz rate it was built at (LV2's at the host's):
    // the read-outs agree where the rates do.
    if (setting.rate == 44100) {
      for (std::uint32_t port = kNeedlePort; port <= kRightTubePort; ++port)
        readoutsDiffering += !sameBits(lv2.port(port), vst.getParameter(kPorts[port].source));
    }
    const float reduction = lv2.port(kGainReductionPort);
    EXPECT_TRUE(reduction >= 0.0f && reduction <= kMaxGainReductionDb) << reduction;
    if (b > 0 && reduction > deepestReduction) deepestReduction = reduction;
  }
  EXPECT_EQ(differing, 0) << "of " << compared << " samples";
  EXPECT_EQ(readoutsDiffering, 0);
  // The hot setting compresses, and the gain reduction port says so.
  if (std::strcmp(setting.name, "peak, hot") == 0) {
    EXPECT_GT(deepestReduction, 6.0f);
  }
}

INSTANTIATE_TEST_SUITE_P(Settings, LV2AgainstVST, ::testing::ValuesIn(kSettings),
                         [](const ::testing::TestParamInfo<Setting>& info) {
                           std::string name;
                           for (const char* c = info.param.name; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           return name;
                         });

// Changes between runs land at the next run, as a host's setParameter between blocks does, and a
// refused value leaves the setting that was there; a restart empties the detector in both.
TEST(LV2Plugin, ChangesBetweenRunsAndRestartsAsTheVSTEffect) {
  LV2Instance lv2(VELTRAN_LV2_DSP_FILE, 48000, kBlock);
  VSTInstance vst(VELTRAN_VST_FILE, 48000, kBlock);
  ASSERT_EQ(lv2.error(), "");
  ASSERT_EQ(vst.error(), "");
  struct Change {
    int block;
    std::uint32_t port;
    float value;
  };
  const Change changes[] = {{0, kThresholdPort, -20},   {10, kThresholdPort, -45}, {11, kRatioPort, 11},
                            {20, kThresholdPort, kNaN}, {30, kMakeupPort, -6},     {40, kBypassPort, 1},
                            {41, kBypassPort, 0},       {50, kModePort, 1},        {60, kAttackPort, 0.5f}};
  long differing = 0;
  for (int b = 0; b < kBlocks; ++b) {
    for (const Change& change : changes)
      if (change.block == b) {
        lv2.port(change.port) = change.value;
        vst.setParameter(parameterOfPort(change.port), positionFor(change.port, change.value));
      }
    if (b == 70) {
      lv2.activate();
      vst.restart();
    }
    const float* left = signal().left.data() + b * kBlock;
    const float* right = signal().right.data() + b * kBlock;
    lv2.run(left, right, kBlock);
    vst.process(left, right, kBlock);
    for (int i = 0; i < kBlock; ++i)
      differing += !sameBits(lv2.outputLeft()[i], vst.outputLeft()[i]) +
                   !sameBits(lv2.outputRight()[i], vst.outputRight()[i]);
  }
  EXPECT_EQ(differing, 0);
}

// A host may give any value: one outside a control port's range, infinite ones too, is taken as
// the range's end (the same samples, bit for bit), a NaN is refused, and the read-outs stay
// within their declared ranges even after a sample at the float's largest magnitude.
TEST(LV2Plugin, ValuesOutsideThePortsRangesAreTakenAsTheirEnds) {
  const float largest = std::numeric_limits<float>::max();
  const struct {
    std::uint32_t port;
    float hostile, end;
  } cases[] = {
      {kRatioPort, -30, 1},
      {kRatioPort, kInf, 11},
      {kMakeupPort, 40, 20},
      {kMakeupPort, 700, 20},
      {kMakeupPort, -kInf, -20},
      {kThresholdPort, 12, 0},
      {kThresholdPort, -1e30f, -60},
      {kAttackPort, -5, 1},
      {kReleasePort, 0, 50},
      {kReleasePort, 1e9f, 5000},
      {kModePort, 3, 1},
      {kBypassPort, -kInf, 0},
      {kMeterModePort, 7, 3},
      {kAttackPort, kNaN, 50} /* refused: the default stays */,
      // The key port on a silent key: 7 and +inf are External, -inf Internal, NaN refused.
      {kKeyPort, 7, 1},
      {kKeyPort, kInf, 1},
      {kKeyPort, -kInf, 0},
      {kKeyPort, kNaN, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << kPorts[c.port].symbol << " at " << c.hostile);
    LV2Instance hostile(VELTRAN_LV2_DSP_FILE, 44100, kBlock), end(VELTRAN_LV2_DSP_FILE, 44100, kBlock);
    ASSERT_EQ(hostile.error(), "");
    for (LV2Instance* lv2 : {&hostile, &end}) lv2->port(kThresholdPort) = -30;  // compressing
    hostile.port(c.port) = c.hostile;
    end.port(c.port) = c.end;
    long differing = 0;
    for (int b = 0; b < 24; ++b) {
      const float* left = signal().left.data() + b * kBlock;
      const float* right = signal().right.data() + b * kBlock;
      hostile.run(left, right, kBlock);
      end.run(left, right, kBlock);
      for (int i = 0; i < kBlock; ++i)
        differing += !sameBits(hostile.outputLeft()[i], end.outputLeft()[i]) +
                     !sameBits(hostile.outputRight()[i], end.outputRight()[i]);
    }
    EXPECT_EQ(differing, 0);
    // One frame at the largest magnitude, then the read-outs.
    const float loud[2] = {largest, -largest};
    hostile.run(loud, loud + 1, 1);
    for (std::uint32_t port = 0; port < kNumPorts; ++port) {
      if (kPorts[port].role != PortRole::readout) continue;
      const PortRange range = portRange(port);
      const float value = hostile.port(port);
      EXPECT_TRUE(value >= range.minimum && value <= range.maximum) << kPorts[port].symbol << " " << value;
    }
  }
}

// The key ports connected to null (a host that routes no key) leave Key External's detector on
// the main input: the VST effect's render, bit for bit, and key_routed 0. Connected (to a silent
// key), the key is heard: the loud signal goes through uncompressed, and key_routed is 1.
TEST(LV2Plugin, KeyPortsConnectedToNullAreNoKey) {
  LV2Instance lv2(VELTRAN_LV2_DSP_FILE, 44100, kBlock);
  VSTInstance vst(VELTRAN_VST_FILE, 44100, kBlock);
  ASSERT_EQ(lv2.error(), "");
  ASSERT_EQ(vst.error(), "");
  lv2.port(kThresholdPort) = -30;
  vst.setParameter(kThreshold, positionFor(kThresholdPort, -30));
  lv2.port(kKeyPort) = 1;
  lv2.connectKey(false);
  const std::vector<float> silence(kBlock);
  long unroutedDiffering = 0, routedDiffering = 0;
  for (int b = 0; b < kBlocks; ++b) {
    const bool routed = b >= kBlocks / 2;
    if (b == kBlocks / 2) lv2.connectKey(true);
    const float* left = signal().left.data() + b * kBlock;
    const float* right = signal().right.data() + b * kBlock;
    lv2.run(left, right, kBlock, silence.data(), silence.data());
    vst.process(left, right, kBlock);
    ASSERT_EQ(lv2.port(kKeyRoutedPort), routed ? 1.0f : 0.0f) << "block " << b;
    for (int i = 0; i < kBlock; ++i)
      (routed ? routedDiffering : unroutedDiffering) += !sameBits(lv2.outputLeft()[i], vst.outputLeft()[i]) +
                                                        !sameBits(lv2.outputRight()[i], vst.outputRight()[i]);
  }
  EXPECT_EQ(unroutedDiffering, 0);
  EXPECT_GT(routedDiffering, 0) << "the silent key went unheard";
}

}  // namespace
