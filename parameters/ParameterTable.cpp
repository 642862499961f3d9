// The parameter table: definitions, unit labels and the mapping operations on the records.
#include <cstring>

#include "parameters/ParameterCurves.h"
#include "parameters/ParameterDefinitions.h"
#include "plugin/CHalvoVST.h"

namespace {

struct UnitLabel {
  int unit;
  const char* label;
};

const UnitLabel kUnitLabels[] = {
    {3, "%"},     {4, "Secs"},  {5, "Samps"}, {8, "Hz"},   {9, "Cents"}, {10, "S-T"},
    {11, "MIDI"}, {12, "MIDI"}, {13, "dB"},   {22, "bpm"}, {24, "ms"},
};

curves::Range rangeOf(const ParameterRecord& record) {
  return {record.curve, record.minValue, record.maxValue, record.exponent};
}

}  // namespace

const ParameterDefinition kParameterDefinitions[kNumParameters] = {
    {"Internal Use", kUnitSwitch, 0, 1, 0, curves::kNone, 0},
    {"Bypass", kUnitSwitch, 0, 1, 0, curves::kStepped, 0},
    {"Threshold", kUnitDecibel, 0, 60, 0, curves::kLinear, 0},
    {"Ratio", kUnitRatio, 1, 11, 2, curves::kLinear, 0},
    {"Attack", kUnitMilliseconds, 1, 1000, 50, curves::kLogarithmic, 0},
    {"Release", kUnitMilliseconds, 50, 5000, 200, curves::kLogarithmic, 0},
    {"Makeup", kUnitDecibel, -20, 20, 0, curves::kLinear, 0},
    {"Mode", kUnitSwitch, 0, 1, 0, curves::kStepped, 0},
    {"Meter Mode", kUnitMeterMode, 1, 3, 3, curves::kStepped, 0},
};

const char* unitLabel(int unit) {
  for (const UnitLabel& entry : kUnitLabels)
    if (entry.unit == unit) return entry.label;
  return "";
}

void CHalvoVST::defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                                float defaultValue, int curve, float exponent) {
  if (!isParameterIndex(index)) return;
  ParameterRecord& record = parameters[index];
  std::strncpy(record.name, name, sizeof record.name - 1);
  record.name[sizeof record.name - 1] = 0;
  record.curve = curve;
  record.unit = unit;
  record.minValue = minValue;
  record.maxValue = maxValue;
  record.exponent = exponent;
  record.value.store(defaultValue, std::memory_order_relaxed);
  record.defaultValue = defaultValue;
  // This is how the defaults reach the programs: record 0 and the factory program.
  presetRecords[0].values[index] = getNormalized(index);
  factoryValues[index] = getNormalized(index);
  std::strcpy(record.label, unitLabel(unit));
}

float CHalvoVST::getParameterMin(int index) { return isParameterIndex(index) ? parameters[index].minValue : 0.0f; }

float CHalvoVST::getParameterMax(int index) { return isParameterIndex(index) ? parameters[index].maxValue : 0.0f; }

int CHalvoVST::getParameterUnit(int index) { return isParameterIndex(index) ? parameters[index].unit : 0; }

bool CHalvoVST::isParameterLogarithmic(int index) { return parameters[index].curve == curves::kLogarithmic; }

// The mapping operations below expect an index from 0 to 8; their callers check it.

void CHalvoVST::setNormalized(int index, float x) {
  ParameterRecord& record = parameters[index];
  if (!curves::isMapped(record.curve)) return;
  record.value.store(curves::forward(rangeOf(record), x), std::memory_order_relaxed);
}

float CHalvoVST::getNormalized(int index) {
  const ParameterRecord& record = parameters[index];
  return curves::inverse(rangeOf(record), record.value.load(std::memory_order_relaxed));
}

float CHalvoVST::mapStoredValue(int index) {
  const ParameterRecord& record = parameters[index];
  return curves::forward(rangeOf(record), record.value.load(std::memory_order_relaxed));
}

float CHalvoVST::toNormalized(int index, float v) { return curves::inverse(rangeOf(parameters[index]), v); }

float CHalvoVST::toReal(int index, float x) { return curves::forward(rangeOf(parameters[index]), x); }
