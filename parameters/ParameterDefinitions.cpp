#include "parameters/ParameterDefinitions.h"

#include "parameters/ParameterCurves.h"

namespace {

struct UnitLabel {
  int unit;
  const char* label;
};

const UnitLabel kUnitLabels[] = {
    {3, "%"},     {4, "Secs"},  {5, "Samps"}, {8, "Hz"},   {9, "Cents"}, {10, "S-T"},
    {11, "MIDI"}, {12, "MIDI"}, {13, "dB"},   {22, "bpm"}, {24, "ms"},
};

const char* const kMeterModeTexts[] = {"IN", "OUT", "GR"};

using Control = CVeltranCompressor::Control;
using Target = ParameterTarget;
using Style = StatusStyle;

}  // namespace

// The status line's numbers follow the engine's own units, not the display texts: the ratio
// reads v * 10 + 1 while the engine applies 10^v, and the threshold reads its dB below zero.
// clang-format off
const ParameterDefinition kParameterDefinitions[kNumParameters] = {
    {"Internal Use", kUnitSwitch, 0, 1, 0, curves::kNone, 0, Target::none, 0, nullptr, 0,
     {Style::none, ""}},
    {"Bypass", kUnitSwitch, 0, 1, 0, curves::kStepped, 0, Target::bypass, 0, nullptr, 0,
     {Style::onOff, "Bypass : On", "Bypass : Off"}},
    {"Threshold", kUnitDecibel, 0, 60, 0, curves::kLinear, 0, Target::engine, Control::kThreshold, nullptr, 0,
     {Style::linear, "Threshold : %.1f dB", nullptr, -60, 0}},  // + 0 turns -0.0 into 0.0
    {"Ratio", kUnitRatio, 1, 11, 2, curves::kLinear, 0, Target::engine, Control::kRatio, nullptr, 0,
     {Style::linear, "Ratio : %.1f:1", nullptr, 10, 1, "Ratio : Inf."}},
    {"Attack", kUnitMilliseconds, 1, 1000, 50, curves::kLogarithmic, 0, Target::engine, Control::kAttack, nullptr, 0,
     {Style::power, "Attack Time : %.1f ms", nullptr, 1, 1000}},
    {"Release", kUnitMilliseconds, 50, 5000, 200, curves::kLogarithmic, 0, Target::engine, Control::kRelease, nullptr, 0,
     {Style::power, "Release Time : %.1f ms", nullptr, 50, 100}},
    {"Makeup", kUnitDecibel, -20, 20, 0, curves::kLinear, 0, Target::makeupGain, 0, nullptr, 0,
     {Style::linear, "Makeup Gain : %.1f dB", nullptr, 40, -20}},
    {"Mode", kUnitSwitch, 0, 1, 0, curves::kStepped, 0, Target::engine, Control::kMode, nullptr, 0,
     {Style::onOff, "Mode : Peak", "Mode : RMS"}},
    {"Meter Mode", kUnitMeterMode, 1, 3, 3, curves::kStepped, 0, Target::none, 0, kMeterModeTexts, 3,
     {Style::choices, "Meters : %s"}},
};
// clang-format on

const char* unitLabel(int unit) {
  for (const UnitLabel& entry : kUnitLabels)
    if (entry.unit == unit) return entry.label;
  return "";
}
