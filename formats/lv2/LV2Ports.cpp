#include "formats/lv2/LV2Ports.h"

namespace lv2ports {

// clang-format off
const PortDefinition kPorts[kNumPorts] = {
    {PortRole::audioIn, "in_left", "Left In", 0, PortSign::same, nullptr},
    {PortRole::audioIn, "in_right", "Right In", 1, PortSign::same, nullptr},
    {PortRole::audioOut, "out_left", "Left Out", 0, PortSign::same, nullptr},
    {PortRole::audioOut, "out_right", "Right Out", 1, PortSign::same, nullptr},
    {PortRole::control, "bypass", nullptr, kBypass, PortSign::same, "On: the input passes unchanged"},
    {PortRole::control, "threshold", nullptr, kThreshold, PortSign::negated, nullptr},
    {PortRole::control, "ratio", nullptr, kRatio, PortSign::same, nullptr},
    {PortRole::control, "attack", nullptr, kAttack, PortSign::same, nullptr},
    {PortRole::control, "release", nullptr, kRelease, PortSign::same, nullptr},
    {PortRole::control, "makeup", nullptr, kMakeup, PortSign::same, nullptr},
    {PortRole::control, "mode", nullptr, kMode, PortSign::same, "Detector: on Peak, off RMS"},
    {PortRole::control, "meter_mode", nullptr, kMeterMode, PortSign::same, "What the editor's needle shows"},
    {PortRole::readout, "needle", "Needle", kNeedleMeterReadout, PortSign::same,
     "The editor's needle position: 0.75 at 0 dBFS, or at no gain reduction"},
    {PortRole::readout, "left_tube", "Left Tube", kLeftTubeReadout, PortSign::same, "The editor's left tube glow"},
    {PortRole::readout, "right_tube", "Right Tube", kRightTubeReadout, PortSign::same, "The editor's right tube glow"},
    {PortRole::readout, "gain_reduction", "Gain Reduction", kGainReductionReadout, PortSign::same,
     "Peak gain reduction, falling 20 dB per second"},
    {PortRole::messagesIn, "control", "Messages In", 0, PortSign::same, "The program name, from the UI"},
    {PortRole::messagesOut, "notify", "Messages Out", 0, PortSign::same, "The program name, to the UI"},
    {PortRole::keyIn, "key_left", "Key Left", 0, PortSign::same, "What the detector hears on External"},
    {PortRole::keyIn, "key_right", "Key Right", 1, PortSign::same, "What the detector hears on External"},
    {PortRole::control, "key", nullptr, kKeyControlIndex, PortSign::same,
     "The detector's signal: the main input (Internal) or the key input (External)"},
    {PortRole::readout, "key_routed", "Key Routed", kKeyRoutedReadout, PortSign::same,
     "On while a key signal reaches the key input"},
};
// clang-format on

bool isFloatPort(std::uint32_t port) {
  return port < kNumPorts && kPorts[port].role != PortRole::messagesIn &&
         kPorts[port].role != PortRole::messagesOut;
}

std::uint32_t portOfParameter(int index) {
  for (std::uint32_t port = 0; port < kNumPorts; ++port)
    if (kPorts[port].role == PortRole::control && kPorts[port].source == index) return port;
  return kNumPorts;
}

int parameterOfPort(std::uint32_t port) {
  return port < kNumPorts && kPorts[port].role == PortRole::control ? kPorts[port].source : -1;
}

const char* portName(const CVeltranParameterTable& table, std::uint32_t port) {
  const int index = parameterOfPort(port);
  if (index == kKeyControlIndex) return keyParameter().name;
  return index >= 0 ? table.getRecord(index).name : kPorts[port].name;
}

const hostparams::HostParameter& keyParameter() {
  return *hostparams::byId(hostparams::kKeyId);
}

float keyPortValueOf(float position) {
  return position >= 0.5f ? 1.0f : 0.0f;
}

float keyPositionOf(float portValue) {
  return clampToRange(kKeyPort, portValue);
}

// Subtracting from +0 rather than negating: a threshold of 0 dB is +0 both ways, never -0.
float portValueOf(std::uint32_t port, float realValue) {
  return kPorts[port].sign == PortSign::negated ? 0.0f - realValue : realValue;
}

float positionOf(const CVeltranParameterTable& table, std::uint32_t port, float portValue) {
  const float value = clampToRange(port, portValue);
  const float real = kPorts[port].sign == PortSign::negated ? 0.0f - value : value;
  return table.toNormalized(kPorts[port].source, real);
}

// NaN has no nearest value in the range: it goes on as NaN, which the table refuses.
float clampToRange(std::uint32_t port, float value) {
  const PortRange range = portRange(port);
  return value < range.minimum ? range.minimum : value > range.maximum ? range.maximum : value;
}

float currentPortValue(const CVeltranParameterTable& table, std::uint32_t port) {
  return portValueOf(port, table.getRecord(kPorts[port].source).value.load(std::memory_order_relaxed));
}

PortRange portRange(std::uint32_t port) {
  const PortDefinition& row = kPorts[port];
  if (row.role == PortRole::readout) {
    if (row.source == kGainReductionReadout) return {0.0f, kMaxGainReductionDb, 0.0f};
    return {0.0f, 1.0f, 0.0f};
  }
  if (row.source == kKeyControlIndex) {
    const hostparams::HostParameter& key = keyParameter();
    return {static_cast<float>(key.minimum), static_cast<float>(key.maximum),
            static_cast<float>(key.defaultValue)};
  }
  const ParameterDefinition& definition = kParameterDefinitions[row.source];
  const float a = portValueOf(port, definition.minValue);
  const float b = portValueOf(port, definition.maxValue);
  return {a < b ? a : b, a < b ? b : a, portValueOf(port, definition.defaultValue)};
}

float readoutValue(const CVeltranEffect& effect, std::uint32_t port) {
  const int source = kPorts[port].source;
  if (source == kGainReductionReadout) return effect.gainReductionDb();
  // The editor's read-outs pass 1 for signals above full scale (its pictures stop at their last
  // frame); the ports promise 0..1. A NaN would read 0. The key routed flag is 0 or 1.
  const float value = effect.getParameter(source);
  return value > 0.0f ? (value < 1.0f ? value : 1.0f) : 0.0f;
}

}  // namespace lv2ports
