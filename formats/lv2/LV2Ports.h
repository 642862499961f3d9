// The LV2 plug-in's ports: the one place that says which port carries which parameter or read-out,
// and how a port's value in real units maps to the position the parameter table takes. Ranges,
// defaults, names, units and steps all come from the parameter table's rows; this table adds only
// what LV2 needs beyond them: the port's index and symbol, and the sign of its unit.
//
// Symbols are stored by hosts in sessions and presets: they never change, whatever the parameter
// table's names become. Threads: everything here is plain data or a pure function of its
// arguments (any thread, no allocation).
#pragma once

#include <cstdint>

#include "effect/CVeltranEffect.h"

namespace lv2ports {

/// Every port in index order (kNumPorts of them); the .ttl and the plug-in both follow it. A port's
/// index is as lasting as its symbol: ports are only ever added at the end.
enum Port : std::uint32_t {
  kLeftIn,
  kRightIn,
  kLeftOut,
  kRightOut,
  kBypassPort,
  kThresholdPort,
  kRatioPort,
  kAttackPort,
  kReleasePort,
  kMakeupPort,
  kModePort,
  kMeterModePort,
  kNeedlePort,
  kLeftTubePort,
  kRightTubePort,
  kGainReductionPort,
  /// The message ports: atom sequences that carry the program name between the UI and the
  /// plug-in (messages in, from the UI; notifications out, to it). Both may stay unconnected.
  kMessagesInPort,
  kMessagesOutPort,
  /// The key input: the detector's signal while the key control is External. Both may stay
  /// unconnected (or be connected to null): no key is routed then.
  kKeyLeftIn,
  kKeyRightIn,
  kKeyPort,
  kKeyRoutedPort,
  kNumPorts
};

/// The ports of the program's parameters (1 to 8), in index order: what a preset and a program
/// hold. The key control (kKeyPort) is a control port outside them.
constexpr std::uint32_t kFirstControlPort = kBypassPort;
constexpr std::uint32_t kNumControlPorts = kMeterModePort - kBypassPort + 1;

/// The gain reduction port's source, beside the editor's read-outs 15 to 17.
constexpr int kGainReductionReadout = 18;
/// The gain reduction port's range in dB: 0 for none; deeper reductions read as the floor.
constexpr float kMaxGainReductionDb = hostparams::kMaxGainReductionDb;

enum class PortRole {
  audioIn,
  audioOut,
  keyIn,        // an audio input of the key, optional to connect
  control,      // a control input carrying one parameter, or the key control
  readout,      // a control output written once per run
  messagesIn,   // an atom sequence from the UI
  messagesOut,  // an atom sequence to the UI
};

/// How a control port's value relates to its parameter's real value in the table.
enum class PortSign {
  same,
  negated,  // Threshold: the table counts dB below full scale, the port gives the level itself
};

struct PortDefinition {
  PortRole role;
  /// The port's stable LV2 symbol.
  const char* symbol;
  /// Every port but a control port, which takes its parameter's name (null here): the table's,
  /// or the host parameter set's for the key control.
  const char* name;
  /// Control ports: the parameter index (1 to 8), or kKeyControlIndex. Read-outs: the read-out
  /// (15 to 17, kGainReductionReadout, or the core's kKeyRoutedReadout). Audio ports: the
  /// channel.
  int source;
  PortSign sign;
  /// What a host may show beside the port; null for none.
  const char* comment;
};

extern const PortDefinition kPorts[kNumPorts];

/// Whether port is one the plug-in reads or writes as a float (audio, control, read-out).
bool isFloatPort(std::uint32_t port);
/// The control port of parameter index (or of kKeyControlIndex), or kNumPorts for a parameter
/// without one (Internal Use).
std::uint32_t portOfParameter(int index);
/// The parameter index of control port port (kKeyControlIndex for the key's), or -1 for any
/// other port.
int parameterOfPort(std::uint32_t port);
/// The name a host shows for port (a control port's parameter name, from the table, or the key
/// control's from the host parameter set).
const char* portName(const CVeltranParameterTable& table, std::uint32_t port);

/// The key control as the real-unit hosts see it (hostparams' Key): its name, its range and
/// default, and its entries at port values 0 and 1.
const hostparams::HostParameter& keyParameter();
/// The key control port's value for the core's stored key position, and the position for a
/// port value: the value clamped to 0..1 (a position of 0.5 or more is External); NaN stays NaN,
/// which the core refuses.
float keyPortValueOf(float position);
float keyPositionOf(float portValue);

// The four below are for a parameter's control port (not the key's).
/// A control port's value for the parameter's real value in the table.
float portValueOf(std::uint32_t port, float realValue);
/// The table's position for a control port's value, through the parameter's curve, the value
/// first clamped to the port's declared range (clampToRange): a host's value outside it, infinite
/// ones included, stands for the range's end. NaN stays NaN, which the table refuses.
float positionOf(const CVeltranParameterTable& table, std::uint32_t port, float portValue);
/// A control port's value clamped to its declared range (portRange); NaN as it is.
float clampToRange(std::uint32_t port, float value);
/// The control port's value for the parameter's current value in the table.
float currentPortValue(const CVeltranParameterTable& table, std::uint32_t port);

struct PortRange {
  float minimum, maximum, defaultValue;
};
/// A control port's range and default from its parameter's row (the key's from keyParameter:
/// 0 to 1, default 0, Internal), or a read-out's range (its default is its resting value).
PortRange portRange(std::uint32_t port);

/// The read-out port's value, always within its declared range: the editor's read-outs and the
/// key routed flag from the effect core, clamped to 0..1, or the gain reduction in dB (0 to
/// kMaxGainReductionDb; a non-finite follower reads 0).
float readoutValue(const CVeltranEffect& effect, std::uint32_t port);

}  // namespace lv2ports
