#include "parameters/CVeltranParameterTable.h"

#include <cmath>
#include <cstring>

#include "parameters/ParameterCurves.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

curves::Range rangeOf(const ParameterRecord& record) {
  return {record.curve, record.minValue, record.maxValue, record.exponent};
}

}  // namespace

CVeltranParameterTable::CVeltranParameterTable() {
  for (ParameterRecord& record : records) {
    record.name[0] = 0;
    record.label[0] = 0;
    record.value.store(0.0f, relaxed);
    record.unit = record.curve = 0;
    record.minValue = record.maxValue = record.defaultValue = record.exponent = 0.0f;
  }
}

void CVeltranParameterTable::defineParameter(int index, const char* name, int unit, float minValue,
                                             float maxValue, float defaultValue, int curve, float exponent) {
  if (!isParameterIndex(index)) return;
  ParameterRecord& record = records[index];
  std::strncpy(record.name, name, sizeof record.name - 1);
  record.name[sizeof record.name - 1] = 0;
  record.curve = curve;
  record.unit = unit;
  record.minValue = minValue;
  record.maxValue = maxValue;
  record.exponent = exponent;
  record.value.store(defaultValue, relaxed);
  record.defaultValue = defaultValue;
  std::strcpy(record.label, unitLabel(unit));
}

void CVeltranParameterTable::defineAll() {
  for (int i = 0; i < kNumParameters; ++i) {
    const ParameterDefinition& d = kParameterDefinitions[i];
    defineParameter(i, d.name, d.unit, d.minValue, d.maxValue, d.defaultValue, d.curve, d.exponent);
  }
}

float CVeltranParameterTable::getParameterMin(int index) const {
  return isParameterIndex(index) ? records[index].minValue : 0.0f;
}

float CVeltranParameterTable::getParameterMax(int index) const {
  return isParameterIndex(index) ? records[index].maxValue : 0.0f;
}

int CVeltranParameterTable::getParameterUnit(int index) const {
  return isParameterIndex(index) ? records[index].unit : 0;
}

bool CVeltranParameterTable::isParameterLogarithmic(int index) const {
  return records[index].curve == curves::kLogarithmic;
}

void CVeltranParameterTable::setNormalized(int index, float x) {
  ParameterRecord& record = records[index];
  if (!curves::isMapped(record.curve)) return;
  record.value.store(curves::forward(rangeOf(record), x), relaxed);
}

float CVeltranParameterTable::getNormalized(int index) const {
  const ParameterRecord& record = records[index];
  return curves::inverse(rangeOf(record), record.value.load(relaxed));
}

float CVeltranParameterTable::mapStoredValue(int index) const {
  const ParameterRecord& record = records[index];
  return curves::forward(rangeOf(record), record.value.load(relaxed));
}

float CVeltranParameterTable::toNormalized(int index, float v) const {
  return curves::inverse(rangeOf(records[index]), v);
}

float CVeltranParameterTable::toReal(int index, float x) const {
  return curves::forward(rangeOf(records[index]), x);
}

float CVeltranParameterTable::makeupGainFor(float m) const {
  const ParameterRecord& record = records[kMakeup];
  const double db = record.minValue + m * (static_cast<double>(record.maxValue) - record.minValue);
  return static_cast<float>(std::exp(db * std::log(10.0) / 20.0));
}

bool CVeltranParameterTable::accepts(int index, float x) const {
  // A NaN position would be stored as a NaN value; no host means it.
  if (!isParameterIndex(index) || std::isnan(x)) return false;
  const ParameterRecord& record = records[index];
  // The position the audio path would be given: after the curve and its stepping.
  const float stored =
      curves::isMapped(record.curve) ? curves::forward(rangeOf(record), x) : record.value.load(relaxed);
  const float n = curves::inverse(rangeOf(record), stored);
  const ParameterDefinition& row = kParameterDefinitions[index];
  switch (row.target) {
    case ParameterTarget::engine:
      return CVeltranCompressor::acceptsControl(row.engineControl, n);
    case ParameterTarget::makeupGain:
      return std::isfinite(makeupGainFor(n));
    default:
      return true;
  }
}

bool CVeltranParameterTable::set(int index, float x, CVeltranMeteredProcessor& audio) {
  if (!accepts(index, x)) return false;
  setNormalized(index, x);
  // The whole path follows the table after any change, so a sample-rate change reaches both
  // time constants at the next change of any parameter.
  configure(audio);
  return true;
}

void CVeltranParameterTable::configure(CVeltranMeteredProcessor& audio) const {
  for (int i = 0; i < kNumParameters; ++i) {
    const ParameterDefinition& row = kParameterDefinitions[i];
    switch (row.target) {
      case ParameterTarget::bypass:
        audio.setBypass(getNormalized(i));
        break;
      case ParameterTarget::engine:
        audio.compressor.setControl(row.engineControl, getNormalized(i));
        break;
      case ParameterTarget::makeupGain:
        audio.setMakeupGain(makeupGainFor(getNormalized(i)));
        break;
      case ParameterTarget::none:
        break;
    }
  }
}

float CVeltranParameterTable::get(int index, const CVeltranMeteredProcessor& audio) const {
  if (index == kNeedleMeterReadout)
    return audio.needleReadout(getNormalized(kMeterMode), getNormalized(kBypass));
  if (index == kLeftTubeReadout || index == kRightTubeReadout) return audio.tubeReadout();
  return isParameterIndex(index) ? getNormalized(index) : 0.0f;
}

void CVeltranParameterTable::getParameterLabel(int index, char* text) const {
  if (isParameterIndex(index)) std::strcpy(text, records[index].label);
}

void CVeltranParameterTable::getParameterName(int index, char* text) const {
  if (isParameterIndex(index)) std::strcpy(text, records[index].name);
}
