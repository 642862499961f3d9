// The parameters' texts: the host's display texts, and the editor's status line.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "parameters/CVeltranParameterTable.h"
#include "parameters/ParameterCurves.h"

namespace {

/// Display texts of the unit codes that have their own format; the rest show "%.2f".
struct UnitFormat {
  int unit;
  const char* format;
};

const UnitFormat kUnitFormats[] = {
    {kUnitPercent, "%.1f %%"},
    {kUnitHertz, "%.2f Hz"},
    {kUnitMilliseconds, "%.1f ms"},
    {kUnitRatio, "%.1f:1"},
};

/// The display text's room: every text of a value in range fits with room to spare.
constexpr int kDisplaySize = 16;

/// base^v as the status line has always shown it: 2 to the (v * ln base / ln 2), with the two
/// logarithms, their quotient times v and the power each rounded to single precision. Not the
/// engine's floatStepPower, whose steps differ: the two readings need not agree.
float statusLinePower(double base, float v) {
  const float lnBase = static_cast<float>(std::log(base));
  const float ln2 = static_cast<float>(std::log(2.0));
  const float exponent = lnBase / ln2 * v;
  return static_cast<float>(std::pow(2.0, static_cast<double>(exponent)));
}

}  // namespace

void CVeltranParameterTable::getParameterDisplay(int index, char* text) const {
  if (!isParameterIndex(index)) return;
  const ParameterRecord& record = records[index];
  const ParameterDefinition& row = kParameterDefinitions[index];
  const float v = record.value.load(std::memory_order_relaxed);
  const float n = getNormalized(index);
  const float min = record.minValue;
  const float max = record.maxValue;

  if (row.choices) {
    // Real values minValue, minValue + 1, ...; any other value leaves the text as it was.
    for (int k = 0; k < row.choiceCount; ++k)
      if (v == min + static_cast<float>(k)) std::strcpy(text, row.choices[k]);
    return;
  }
  if (record.curve == curves::kExponential) {
    std::snprintf(text, kDisplaySize, "%.1f", static_cast<double>(min) - 1.0 + std::pow(max - min + 1.0, n));
    return;
  }
  if (record.curve == curves::kLogarithmic) {
    // Single precision throughout, as 2 raised to n * log2(max / min), then times min.
    const float real = std::pow(2.0f, n * std::log2(max / min)) * min;
    std::snprintf(text, kDisplaySize, "%.1f", static_cast<double>(real));
    return;
  }
  if (record.unit == kUnitSwitch) {
    std::strcpy(text, v < 0.5f ? "Off" : "On");
    return;
  }
  const char* format = "%.2f";
  for (const UnitFormat& entry : kUnitFormats)
    if (entry.unit == record.unit) format = entry.format;
  std::snprintf(text, kDisplaySize, format, static_cast<double>(v));
}

void formatParameterStatus(int index, float v, char* text) {
  constexpr int kTextSize = 256;
  text[0] = 0;
  if (!isParameterIndex(index)) return;
  const ParameterDefinition& row = kParameterDefinitions[index];
  const StatusFormat& status = row.status;
  switch (status.style) {
    case StatusStyle::none:
      break;
    case StatusStyle::onOff:
      std::snprintf(text, kTextSize, "%s", v >= 0.5f ? status.text : status.offText);
      break;
    case StatusStyle::linear:
      if (status.topText && v == 1.0f)
        std::snprintf(text, kTextSize, "%s", status.topText);
      else
        std::snprintf(text, kTextSize, status.text, static_cast<double>(v) * status.scale + status.offset);
      break;
    case StatusStyle::power:
      std::snprintf(text, kTextSize, status.text, status.scale * statusLinePower(status.offset, v));
      break;
    case StatusStyle::choices:
      for (int k = 0; k < row.choiceCount; ++k)
        if (v == static_cast<float>(k) / static_cast<float>(row.choiceCount - 1))
          std::snprintf(text, kTextSize, status.text, row.choices[k]);
      break;
  }
}
