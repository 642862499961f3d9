// The parameters as hosts that work in real units see them (the VST3 and CLAP editions): each
// exposed parameter in plain units with a stable id, its range, steps and flags, the mapping
// between its plain value and the parameter table's position, and its texts both ways. One copy
// for every such format. The mapping goes through the table's curves (parameters/ParameterCurves.h),
// so what a host sets in plain units lands on the same position the VST 2.4 host would set.
//
//   id  name            plain range            steps  flags
//   1   Bypass          0 Off, 1 On            1      automatable, bypass
//   2   Threshold       -60 to 0 dB            0      automatable
//   3   Ratio           1 to 10 (10^position)  0      automatable
//   4   Attack          1 to 1000 ms, log      0      automatable
//   5   Release         50 to 5000 ms, log     0      automatable
//   6   Makeup          -20 to +20 dB          0      automatable
//   7   Mode            0 RMS, 1 Peak          1      automatable, list
//   8   Meter Mode      0 IN, 1 OUT, 2 GR      2      automatable, list
//   9   Key             0 Internal, 1 External 1      automatable, list (default Internal)
//   18  Gain Reduction  0 to 60 dB             0      read-only
//
// Key is the effect's key control (kKeyControlIndex), beside the table's rows: its positions are
// its plain values. Internal Use (parameter 0) is not exposed. The ids of parameters are their table indices,
// so a change keeps its index whichever way it came; hosts store the ids in sessions, and they never change.
// Pure data and functions: any thread, nothing allocates. The table is built once, on its first use
// (CVeltranEffect's constructor makes that use), from the parameter table's rows.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hostparams {

enum Flags : std::uint32_t {
  kAutomatable = 1u << 0,
  kIsBypass = 1u << 1,  // the host's bypass switch
  kIsList = 1u << 2,    // a list of named entries, plain values 0, 1, ...
  kReadOnly = 1u << 3,  // an output the effect writes: the host only reads it
};

/// The key control's id (kKeyControlIndex, index 9): 0 Internal, 1 External, a list. Listed
/// only by formats whose effect has a key input (all that use this set).
constexpr std::uint32_t kKeyId = 9;

/// The gain reduction output's id, and its range in dB (0 for none; deeper reads as the floor).
constexpr std::uint32_t kGainReductionId = 18;
constexpr float kMaxGainReductionDb = 60.0f;

struct HostParameter {
  std::uint32_t id;
  /// The parameter table's index (kKeyControlIndex for Key), or -1 for the gain reduction output.
  int index;
  const char* name;
  const char* unit;  // "dB", "ms", ":1" or ""
  double minimum, maximum, defaultValue;
  /// 0 for a continuous value, else the number of steps between minimum and maximum.
  int stepCount;
  std::uint32_t flags;
  /// A list's entries, stepCount + 1 of them; null for the others.
  const char* const* entries;
};

/// The exposed parameters, in the order hosts list them.
int count();
/// Parameter i of count(); null outside.
const HostParameter* at(int i);
/// The parameter with this id; null for an id that is none of them.
const HostParameter* byId(std::uint32_t id);

/// The plain value at the table's position (the parameter's curve, then its sign and offset).
/// Not for the gain reduction output, which has no position.
double plainOf(const HostParameter& parameter, float position);
/// The table's position of a plain value, clamped into the parameter's range first (a list's
/// value to its nearest entry).
float positionOf(const HostParameter& parameter, double plain);

/// The plain value's text without its unit ("-12.0", "4.00", "Peak") into text of size bytes,
/// NUL included; false, writing nothing, when size is too small.
bool toText(const HostParameter& parameter, double plain, char* text, std::size_t size);
/// The plain value of a text: a number, optionally followed by the unit, or a list's entry by
/// name (case aside) or number. Clamped into the range. False, plain untouched, for other text.
bool fromText(const HostParameter& parameter, const char* text, double& plain);

}  // namespace hostparams
