/*
 * Converts each exposed parameter between its 0 to 1 position, the plain value a host shows, and
 * text. kMappings holds the rules, and build() turns them once, row for row, into the
 * HostParameter table that at and byId hand out. The conversions find a parameter's rule from its
 * address, so they need a row of that table, not a copy of one. Typed text reaches a position
 * through fromText and then positionOf.
 */
#include "effect/HostParameters.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "editor/CEditorEffect.h"
#include "parameters/ParameterCurves.h"
#include "parameters/ParameterDefinitions.h"

namespace hostparams {

namespace {

const char* const kSwitchEntries[] = {"Off", "On"};
const char* const kModeEntries[] = {"RMS", "Peak"};
const char* const kMeterModeEntries[] = {"IN", "OUT", "GR"};
const char* const kKeyEntries[] = {"Internal", "External"};

/// How one exposed parameter maps onto its table row: plain = sign * real + offset, where real
/// is the curve's value at the position. The curve is the row's own, except where the host sees
/// another unit than the table stores (Ratio: the engine's 10^position, not the display's 1 + 10 n).
struct Mapping {
  std::uint32_t id;
  int index;
  const char* unit;
  bool ownCurve;  // use curve below instead of the row's
  curves::Range curve;
  bool negated;   // Threshold: the table counts dB below full scale
  double offset;  // Meter Mode: the table counts its entries from 1
  std::uint32_t flags;
  const char* const* entries;
  // Null in the rows with entries, where toText picks an entry's name and does not reach the
  // format.
  const char* format;  // the text of a number
};

// clang-format off
const Mapping kMappings[] = {
    {kBypass, kBypass, "", false, {}, false, 0, kAutomatable | kIsBypass, kSwitchEntries, nullptr},
    {kThreshold, kThreshold, "dB", false, {}, true, 0, kAutomatable, nullptr, "%.1f"},
    {kRatio, kRatio, ":1", true, {curves::kExponential, 1, 10, 0}, false, 0, kAutomatable, nullptr, "%.2f"},
    {kAttack, kAttack, "ms", false, {}, false, 0, kAutomatable, nullptr, "%.1f"},
    {kRelease, kRelease, "ms", false, {}, false, 0, kAutomatable, nullptr, "%.1f"},
    {kMakeup, kMakeup, "dB", false, {}, false, 0, kAutomatable, nullptr, "%.1f"},
    {kMode, kMode, "", false, {}, false, 0, kAutomatable | kIsList, kModeEntries, nullptr},
    {kMeterMode, kMeterMode, "", false, {}, false, -1, kAutomatable | kIsList, kMeterModeEntries, nullptr},
    {kKeyId, kKeyControlIndex, "", false, {}, false, 0, kAutomatable | kIsList, kKeyEntries, nullptr},
    {kGainReductionId, -1, "dB", false, {}, false, 0, kReadOnly, nullptr, "%.1f"},
};
// clang-format on

constexpr int kCount = sizeof kMappings / sizeof kMappings[0];

// Without a curve of its own the mapping must have a row in the parameter table. The gain
// reduction's index of -1 must not get here, and both callers turn the key aside first.
curves::Range curveOf(const Mapping& m) {
  if (m.ownCurve) return m.curve;
  const ParameterDefinition& row = kParameterDefinitions[m.index];
  return {row.curve, row.minValue, row.maxValue, row.exponent};
}

/// The key control has no table row: its positions are 0 and 1 themselves, the effect's rule
/// taking 0.5 and above as 1.
bool isKeyControl(const Mapping& m) {
  return m.id == kKeyId;
}

// The sign comes before the offset, and positionOf undoes them in the opposite order. A Threshold
// stored as 12 becomes -12, and Meter Mode's stored 3 becomes 2, the entry GR.
double plainOfMapping(const Mapping& m, float position) {
  if (isKeyControl(m)) return position >= 0.5f ? 1.0 : 0.0;
  const double real = curves::forward(curveOf(m), position);
  // Subtracting from +0 rather than negating: 0 dB is +0 both ways, never -0.
  return (m.negated ? 0.0 - real : real) + m.offset;
}

struct Table {
  HostParameter rows[kCount];
};

Table build() {
  Table table{};
  for (int i = 0; i < kCount; ++i) {
    const Mapping& m = kMappings[i];
    HostParameter& p = table.rows[i];
    p.id = m.id;
    p.index = m.index;
    p.unit = m.unit;
    p.flags = m.flags;
    p.entries = m.entries;
    // The output and the key are finished before kParameterDefinitions is indexed, as neither has
    // a row there. Fields left unset, such as the output's stepCount, stay zero from the table's
    // initialization.
    if (m.index < 0) {
      p.name = "Gain Reduction";
      p.minimum = p.defaultValue = 0.0;
      p.maximum = kMaxGainReductionDb;
      continue;
    }
    if (isKeyControl(m)) {
      p.name = "Key";
      p.minimum = p.defaultValue = 0.0;
      p.maximum = 1.0;
      p.stepCount = 1;
      continue;
    }
    const ParameterDefinition& row = kParameterDefinitions[m.index];
    p.name = row.name;
    // Negating can make the value at position 0 the larger one, so the ends are sorted for
    // clampToRange.
    const double a = plainOfMapping(m, 0.0f), b = plainOfMapping(m, 1.0f);
    p.minimum = a < b ? a : b;
    p.maximum = a < b ? b : a;
    // The default is the row's default position, as the factory program sets it.
    p.defaultValue = plainOfMapping(
        m, curves::inverse({row.curve, row.minValue, row.maxValue, row.exponent}, row.defaultValue));
    // Meter Mode runs from 0 to 2 and so gets 2 steps, which fits its three entries.
    p.stepCount = row.curve == curves::kStepped ? static_cast<int>(p.maximum - p.minimum) : 0;
  }
  return table;
}

const Table& table() {
  // Initialized once even if several threads make the first call, and constant afterwards, so
  // pointers to its rows stay valid.
  static const Table kTable = build();
  return kTable;
}

const Mapping& mappingOf(const HostParameter& parameter) {
  return kMappings[&parameter - table().rows];
}

// Here length belongs to a, which may run on past it, while b is compared whole: "Pea" does not
// match "Peak".
bool sameWord(const char* a, const char* b, std::size_t length) {
  if (std::strlen(b) != length) return false;
  for (std::size_t i = 0; i < length; ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

double clampToRange(const HostParameter& p, double plain) {
  if (plain < p.minimum) plain = p.minimum;
  if (plain > p.maximum) plain = p.maximum;
  // Halves round up: 1.5 becomes 2, and 0.5 on the key becomes 1, as in plainOfMapping.
  return p.stepCount > 0 ? std::floor(plain - p.minimum + 0.5) + p.minimum : plain;
}

}  // namespace

int count() {
  return kCount;
}

const HostParameter* at(int i) {
  return i >= 0 && i < kCount ? &table().rows[i] : nullptr;
}

const HostParameter* byId(std::uint32_t id) {
  for (const HostParameter& p : table().rows)
    if (p.id == id) return &p;
  return nullptr;
}

double plainOf(const HostParameter& parameter, float position) {
  return plainOfMapping(mappingOf(parameter), position);
}

float positionOf(const HostParameter& parameter, double plain) {
  const Mapping& m = mappingOf(parameter);
  if (isKeyControl(m)) return static_cast<float>(clampToRange(parameter, plain));
  // Meter Mode 1.6 is first rounded to 2, then taking off the offset of -1 gives the table's 3.
  const double stored = clampToRange(parameter, plain) - m.offset;
  const double real = m.negated ? 0.0 - stored : stored;
  return curves::inverse(curveOf(m), static_cast<float>(real));
}

bool toText(const HostParameter& parameter, double plain, char* text, std::size_t size) {
  char written[32];
  if (parameter.entries) {
    // Rounding to an entry first keeps the array index within 0 to stepCount.
    const double entry = clampToRange(parameter, plain);
    std::snprintf(written, sizeof written, "%s",
                  parameter.entries[static_cast<int>(entry - parameter.minimum)]);
  } else {
    std::snprintf(written, sizeof written, mappingOf(parameter).format, plain);
  }
  const std::size_t length = std::strlen(written);
  // The size must exceed the length to leave room for the NUL: "Peak" needs 5.
  if (!text || size <= length) return false;
  std::memcpy(text, written, length + 1);
  return true;
}

bool fromText(const HostParameter& parameter, const char* text, double& plain) {
  if (!text) return false;
  while (std::isspace(static_cast<unsigned char>(*text))) ++text;
  std::size_t length = std::strlen(text);
  while (length > 0 && std::isspace(static_cast<unsigned char>(text[length - 1]))) --length;
  if (parameter.entries)
    for (int k = 0; k <= parameter.stepCount; ++k)
      if (sameWord(text, parameter.entries[k], length)) {
        plain = parameter.minimum + k;
        return true;
      }
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // Refuses blank text, where strtod consumes nothing, and spelled-out infinities and NaN, which
  // strtod accepts.
  if (end == text || !std::isfinite(number)) return false;
  const char* rest = end;
  while (rest < text + length && std::isspace(static_cast<unsigned char>(*rest))) ++rest;
  if (rest > text + length) return false;
  const std::size_t restLength = length - static_cast<std::size_t>(rest - text);
  // For Threshold, "-12 dB" leaves "dB" here and passes, while "-12 d" fails. A parameter without
  // a unit takes nothing after the number.
  if (restLength > 0 && !sameWord(rest, parameter.unit, restLength)) return false;
  plain = clampToRange(parameter, number);
  return true;
}

}  // namespace hostparams
