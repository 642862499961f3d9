// The port table against the parameter table: which port carries what, in which units, and that a
// position survives the trip through a port's real value unchanged, which is what lets the LV2
// plug-in sound bit for bit like the VST effect at the same positions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "formats/lv2/LV2Ports.h"
#include "parameters/ParameterCurves.h"

namespace {

using namespace lv2ports;

class LV2Ports : public ::testing::Test {
protected:
  void SetUp() override { table.defineAll(); }
  CVeltranParameterTable table;
};

bool sameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

TEST_F(LV2Ports, ControlPortsCarryTheParametersInRealUnits) {
  // Symbols are stored in sessions and presets: this list is the contract, not a copy of the code.
  struct Expected {
    std::uint32_t port;
    const char* symbol;
    const char* name;
    int parameter;
    float minimum, maximum, defaultValue;
  };
  const Expected expected[] = {
      {4, "bypass", "Bypass", kBypass, 0, 1, 0},
      {5, "threshold", "Threshold", kThreshold, -60, 0, 0},
      {6, "ratio", "Ratio", kRatio, 1, 11, 2},
      {7, "attack", "Attack", kAttack, 1, 1000, 50},
      {8, "release", "Release", kRelease, 50, 5000, 200},
      {9, "makeup", "Makeup", kMakeup, -20, 20, 0},
      {10, "mode", "Mode", kMode, 0, 1, 0},
      {11, "meter_mode", "Meter Mode", kMeterMode, 1, 3, 3},
  };
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.symbol);
    EXPECT_STREQ(kPorts[e.port].symbol, e.symbol);
    EXPECT_STREQ(portName(table, e.port), e.name);
    EXPECT_EQ(parameterOfPort(e.port), e.parameter);
    EXPECT_EQ(portOfParameter(e.parameter), e.port);
    const PortRange range = portRange(e.port);
    EXPECT_EQ(range.minimum, e.minimum);
    EXPECT_EQ(range.maximum, e.maximum);
    EXPECT_EQ(range.defaultValue, e.defaultValue);
    EXPECT_FALSE(std::signbit(range.defaultValue)) << "a default of -0";
    // The default is the factory program's value: the position the table gives its default.
    EXPECT_TRUE(sameBits(positionOf(table, e.port, range.defaultValue), table.getNormalized(e.parameter)));
  }
  EXPECT_EQ(portOfParameter(kInternalUse), kNumPorts);
  const char* const others[] = {"in_left", "in_right",  "out_left",   "out_right",
                                "needle",  "left_tube", "right_tube", "gain_reduction"};
  const std::uint32_t otherPorts[] = {0, 1, 2, 3, 12, 13, 14, 15};
  for (int i = 0; i < 8; ++i) {
    EXPECT_STREQ(kPorts[otherPorts[i]].symbol, others[i]);
    EXPECT_EQ(parameterOfPort(otherPorts[i]), -1);
  }
}

TEST_F(LV2Ports, ThresholdPortIsTheLevelBelowFullScale) {
  EXPECT_EQ(positionOf(table, kThresholdPort, -15.0f), 0.25f);
  EXPECT_EQ(positionOf(table, kThresholdPort, -60.0f), 1.0f);
  // A value outside the port's range stands for its end, infinities too; NaN stays NaN.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(positionOf(table, kThresholdPort, 6.0f), 0.0f);
  EXPECT_EQ(positionOf(table, kThresholdPort, -inf), 1.0f);
  EXPECT_EQ(positionOf(table, kRatioPort, -30.0f), 0.0f);
  EXPECT_EQ(positionOf(table, kMakeupPort, 700.0f), 1.0f);
  EXPECT_EQ(positionOf(table, kReleasePort, 0.0f), 0.0f);
  EXPECT_TRUE(std::isnan(positionOf(table, kAttackPort, std::nanf(""))));
  table.setNormalized(kThreshold, 0.5f);
  EXPECT_EQ(currentPortValue(table, kThresholdPort), -30.0f);
}

// For every control port: the real value stored for a position, sent as the port's value, maps
// back to a position that stores the same real value and gives the engine the same position.
TEST_F(LV2Ports, PositionsSurviveThePortsRealUnits) {
  constexpr int kSteps = 20000;
  for (std::uint32_t port = kFirstControlPort; port < kFirstControlPort + kNumControlPorts; ++port) {
    SCOPED_TRACE(kPorts[port].symbol);
    const int index = parameterOfPort(port);
    int mismatches = 0;
    for (int k = 0; k <= kSteps; ++k) {
      const float x = static_cast<float>(k) / kSteps;
      table.setNormalized(index, x);
      const float stored = table.getRecord(index).value.load();
      const float enginePosition = table.getNormalized(index);
      const float portValue = currentPortValue(table, port);
      table.setNormalized(index, positionOf(table, port, portValue));
      if (!sameBits(table.getRecord(index).value.load(), stored) ||
          !sameBits(table.getNormalized(index), enginePosition))
        ++mismatches;
    }
    EXPECT_EQ(mismatches, 0);
  }
}

}  // namespace
