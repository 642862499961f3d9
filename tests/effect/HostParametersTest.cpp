// The host parameter set in real units: what hosts are told of each parameter, that the plain
// values are the units the engine applies, and the texts both ways.
#include <cmath>

#include "CoreFixture.h"
#include "dsp/CVeltranCompressor.h"

namespace {

using namespace core_test;
using namespace hostparams;

TEST(HostParameters, TheExposedSetInPlainUnits) {
  const struct {
    std::uint32_t id;
    const char* name;
    const char* unit;
    double minimum, maximum, defaultValue;
    int steps;
    std::uint32_t flags;
  } expected[] = {
      {1, "Bypass", "", 0, 1, 0, 1, kAutomatable | kIsBypass},
      {2, "Threshold", "dB", -60, 0, 0, 0, kAutomatable},
      {3, "Ratio", ":1", 1, 10, std::pow(10.0, 0.1), 0, kAutomatable},
      {4, "Attack", "ms", 1, 1000, 50, 0, kAutomatable},
      {5, "Release", "ms", 50, 5000, 200, 0, kAutomatable},
      {6, "Makeup", "dB", -20, 20, 0, 0, kAutomatable},
      {7, "Mode", "", 0, 1, 0, 1, kAutomatable | kIsList},
      {8, "Meter Mode", "", 0, 2, 2, 2, kAutomatable | kIsList},
      {kKeyId, "Key", "", 0, 1, 0, 1, kAutomatable | kIsList},
      {kGainReductionId, "Gain Reduction", "dB", 0, 60, 0, 0, kReadOnly},
  };
  ASSERT_EQ(count(), 10);
  for (int i = 0; i < count(); ++i) {
    const HostParameter& p = *at(i);
    SCOPED_TRACE(p.name);
    EXPECT_EQ(p.id, expected[i].id);
    EXPECT_EQ(byId(p.id), &p);
    EXPECT_STREQ(p.name, expected[i].name);
    EXPECT_STREQ(p.unit, expected[i].unit);
    EXPECT_NEAR(p.minimum, expected[i].minimum, 1e-4);
    EXPECT_NEAR(p.maximum, expected[i].maximum, 1e-4);
    EXPECT_NEAR(p.defaultValue, expected[i].defaultValue, 1e-4);
    EXPECT_FALSE(std::signbit(p.defaultValue)) << "a default of -0";
    EXPECT_EQ(p.stepCount, expected[i].steps);
    EXPECT_EQ(p.flags, expected[i].flags);
  }
  EXPECT_EQ(byId(0), nullptr) << "Internal Use is not exposed";
  EXPECT_EQ(byId(kKeyId)->index, kKeyControlIndex);
  EXPECT_EQ(at(10), nullptr);
}

// A plain value is what the engine makes of the position: the ratio it applies, its times in ms,
// its threshold in dB; and the position comes back from it.
TEST(HostParameters, PlainValuesAreTheEnginesUnitsAndMapBack) {
  const struct {
    std::uint32_t id;
    int control;
  } engineMapped[] = {{kThreshold, CVeltranCompressor::kThreshold},
                      {kRatio, CVeltranCompressor::kRatio},
                      {kAttack, CVeltranCompressor::kAttack},
                      {kRelease, CVeltranCompressor::kRelease}};
  CVeltranCompressor engine(48000);
  for (const auto& m : engineMapped) {
    const HostParameter& p = *byId(m.id);
    SCOPED_TRACE(p.name);
    for (int k = 0; k <= 100; ++k) {
      const float x = static_cast<float>(k) / 100;
      engine.setControl(m.control, x);
      const double plain = plainOf(p, x);
      EXPECT_NEAR(plain, engine.getControl(m.control), 1e-5 * std::fabs(engine.getControl(m.control)) + 1e-5);
      EXPECT_NEAR(positionOf(p, plain), x, 2e-7) << x;
    }
  }
  // The lists and the switch: entries 0, 1, ... at the table's steps.
  EXPECT_EQ(positionOf(*byId(kMeterMode), 1.0), 0.5f);
  EXPECT_EQ(positionOf(*byId(kMeterMode), 1.4), 0.5f);  // the nearest entry
  EXPECT_EQ(plainOf(*byId(kMeterMode), 1.0f), 2.0);
  EXPECT_EQ(positionOf(*byId(kMode), 1.0), 1.0f);
  // Key's plain values are its positions, the rule's 0.5 deciding between them.
  const HostParameter& key = *byId(kKeyId);
  EXPECT_EQ(plainOf(key, 0.49f), 0.0);
  EXPECT_EQ(plainOf(key, 0.5f), 1.0);
  EXPECT_EQ(positionOf(key, 0.7), 1.0f);
  EXPECT_EQ(positionOf(key, -3.0), 0.0f);
  EXPECT_EQ(positionOf(*byId(kThreshold), 12.0), 0.0f);                  // clamped into the range
  EXPECT_TRUE(std::isnan(positionOf(*byId(kThreshold), std::nan(""))));  // for the core to refuse
}

TEST(HostParameters, TextsBothWays) {
  const struct {
    std::uint32_t id;
    double plain;
    const char* text;
  } shown[] = {{kThreshold, -12.5, "-12.5"}, {kRatio, 4, "4.00"},
               {kAttack, 10, "10.0"},        {kMakeup, 0, "0.0"},
               {kBypass, 1, "On"},           {kMode, 0, "RMS"},
               {kMeterMode, 2, "GR"},        {kGainReductionId, 6.02, "6.0"},
               {kKeyId, 0, "Internal"},      {kKeyId, 1, "External"}};
  for (const auto& c : shown) {
    char text[16];
    ASSERT_TRUE(toText(*byId(c.id), c.plain, text, sizeof text));
    EXPECT_STREQ(text, c.text);
  }
  char tiny[3];
  EXPECT_FALSE(toText(*byId(kThreshold), -12.5, tiny, sizeof tiny));

  const struct {
    std::uint32_t id;
    const char* text;
    bool read;
    double plain;
  } typed[] = {
      {kThreshold, "-12 dB", true, -12},
      {kThreshold, " -12.5db ", true, -12.5},
      {kThreshold, "-100", true, -60},
      {kThreshold, "12 ms", false, 0},
      {kThreshold, "loud", false, 0},
      {kThreshold, "", false, 0},
      {kRatio, "4:1", true, 4},
      {kRatio, "4 :1", true, 4},
      {kMode, "peak", true, 1},
      {kMode, "1", true, 1},
      {kMeterMode, " Out", true, 1},
      {kMeterMode, "GRR", false, 0},
      {kBypass, "ON", true, 1},
      {kAttack, "inf", false, 0},
      {kKeyId, "external", true, 1},
      {kKeyId, "Internal ", true, 0},
      {kKeyId, "0", true, 0},
      {kKeyId, "sidechain", false, 0},
  };
  for (const auto& c : typed) {
    SCOPED_TRACE(c.text);
    double plain = -999;
    EXPECT_EQ(fromText(*byId(c.id), c.text, plain), c.read);
    EXPECT_EQ(plain, c.read ? c.plain : -999);
  }
}

TEST(HostParameters, TheCoreSetsAndReadsThemThroughItsRule) {
  Core core;
  EXPECT_TRUE(core.effect.setPlainValue(kRatio, 4.0));
  EXPECT_NEAR(core.effect.getPlainValue(kRatio), 4.0, 1e-5);
  EXPECT_NEAR(core.effect.getParameter(kRatio), std::log10(4.0), 1e-7);
  EXPECT_TRUE(core.effect.setPlainValue(kThreshold, -30.0));
  EXPECT_EQ(core.effect.getParameter(kThreshold), 0.5f);
  EXPECT_FALSE(core.effect.setPlainValue(kThreshold, std::nan("")));
  EXPECT_EQ(core.effect.getParameter(kThreshold), 0.5f);
  EXPECT_FALSE(core.effect.setPlainValue(kGainReductionId, 6.0));
  EXPECT_FALSE(core.effect.setPlainValue(0, 1.0));  // Internal Use has no id
  EXPECT_FALSE(core.effect.setPlainValue(kKeyId, 1.0)) << "no key control without the key input";

  KeyedCore keyed;
  EXPECT_TRUE(keyed.effect.setPlainValue(kKeyId, 1.0));
  EXPECT_EQ(keyed.effect.getParameter(kKeyControlIndex), 1.0f);
  EXPECT_EQ(keyed.effect.getPlainValue(kKeyId), 1.0);
  EXPECT_TRUE(keyed.effect.setPlainValue(kKeyId, 0.2));
  EXPECT_EQ(keyed.effect.getPlainValue(kKeyId), 0.0);

  // The read-only output follows the reduction follower.
  std::vector<float> loud(4800, 0.9f), out(4800);
  const float* in[2] = {loud.data(), loud.data()};
  float* outs[2] = {out.data(), out.data()};
  core.effect.process(in, outs, 4800);
  EXPECT_GT(core.effect.getPlainValue(kGainReductionId), 3.0);
  EXPECT_EQ(core.effect.getPlainValue(kGainReductionId), core.effect.gainReductionDb());
}

}  // namespace
