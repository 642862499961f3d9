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
}

TEST_F(LV2Ports, EveryOtherPortKeepsItsIndexAndSymbol) {
  // The ports added for the key come after all the others: a session's indices and symbols stay.
  struct Expected {
    std::uint32_t port;
    const char* symbol;
    const char* name;
    PortRole role;
    int parameter;
  };
  const Expected expected[] = {
      {0, "in_left", "Left In", PortRole::audioIn, -1},
      {1, "in_right", "Right In", PortRole::audioIn, -1},
      {2, "out_left", "Left Out", PortRole::audioOut, -1},
      {3, "out_right", "Right Out", PortRole::audioOut, -1},
      {12, "needle", "Needle", PortRole::readout, -1},
      {13, "left_tube", "Left Tube", PortRole::readout, -1},
      {14, "right_tube", "Right Tube", PortRole::readout, -1},
      {15, "gain_reduction", "Gain Reduction", PortRole::readout, -1},
      {16, "control", "Messages In", PortRole::messagesIn, -1},
      {17, "notify", "Messages Out", PortRole::messagesOut, -1},
      {18, "key_left", "Key Left", PortRole::keyIn, -1},
      {19, "key_right", "Key Right", PortRole::keyIn, -1},
      {20, "key", "Key", PortRole::control, kKeyControlIndex},
      {21, "key_routed", "Key Routed", PortRole::readout, -1},
  };
  EXPECT_EQ(kNumPorts, 22u);
  for (const Expected& e : expected) {
    SCOPED_TRACE(e.symbol);
    EXPECT_STREQ(kPorts[e.port].symbol, e.symbol);
    EXPECT_STREQ(portName(table, e.port), e.name);
    EXPECT_EQ(kPorts[e.port].role, e.role);
    EXPECT_EQ(parameterOfPort(e.port), e.parameter);
    EXPECT_EQ(isFloatPort(e.port), e.role != PortRole::messagesIn && e.role != PortRole::messagesOut);
  }
  EXPECT_EQ(portOfParameter(kKeyControlIndex), kKeyPort);
  EXPECT_EQ(kPorts[kKeyLeftIn].source, 0);
  EXPECT_EQ(kPorts[kKeyRightIn].source, 1);
  EXPECT_EQ(kPorts[kKeyRoutedPort].source, kKeyRoutedReadout);
  EXPECT_FALSE(isFloatPort(kNumPorts));
}

TEST_F(LV2Ports, TheKeyPortIsInternalOrExternalAndClampedLikeTheOthers) {
  const PortRange range = portRange(kKeyPort);
  EXPECT_EQ(range.minimum, 0.0f);
  EXPECT_EQ(range.maximum, 1.0f);
  EXPECT_EQ(range.defaultValue, 0.0f);
  EXPECT_STREQ(keyParameter().entries[0], "Internal");
  EXPECT_STREQ(keyParameter().entries[1], "External");
  const PortRange routed = portRange(kKeyRoutedPort);
  EXPECT_EQ(routed.minimum, 0.0f);
  EXPECT_EQ(routed.maximum, 1.0f);
  // The core's position is the port's value, clamped: 0.5 and above are External there.
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(keyPositionOf(1.0f), 1.0f);
  EXPECT_EQ(keyPositionOf(7.0f), 1.0f);
  EXPECT_EQ(keyPositionOf(inf), 1.0f);
  EXPECT_EQ(keyPositionOf(-inf), 0.0f);
  EXPECT_EQ(keyPositionOf(0.25f), 0.25f);
  EXPECT_TRUE(std::isnan(keyPositionOf(std::nanf(""))));
  EXPECT_EQ(keyPortValueOf(1.0f), 1.0f);
  EXPECT_EQ(keyPortValueOf(0.0f), 0.0f);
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
