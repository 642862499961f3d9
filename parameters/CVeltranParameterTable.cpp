#include "parameters/CVeltranParameterTable.h"

#include <cmath>
#include <cstring>

#include "parameters/ParameterCurves.h"

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

curves::Range rangeOf(const ParameterRecord& record) {
  return {record.curve, record.minValue, record.maxValue, record.exponent};
}

/// Whether a parameter over range takes position x: a finite position whose real value, through
/// the curve, reads back as a finite position (a host can always be given back what it set). A
/// curve that stores nothing takes any finite position.
bool takesPosition(const curves::Range& range, float x) {
  if (!std::isfinite(x)) return false;
  return !curves::isMapped(range.curve) || std::isfinite(curves::inverse(range, curves::forward(range, x)));
}

/// The setting nearest to position n that the parameter has: n itself within 0..1, else the end
/// beyond which it lies. What the audio path is given; the table keeps n as it is.
float nearestSetting(float n) {
  return n < 0.0f ? 0.0f : n > 1.0f ? 1.0f : n;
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
  return isParameterIndex(index) && takesPosition(rangeOf(records[index]), x);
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
    const float n = nearestSetting(getNormalized(i));
    switch (row.target) {
      case ParameterTarget::bypass:
        audio.setBypass(n);
        break;
      case ParameterTarget::engine:
        audio.compressor.setControl(row.engineControl, n);
        break;
      case ParameterTarget::makeupGain:
        audio.setMakeupGain(makeupGainFor(n));
        break;
      case ParameterTarget::none:
        break;
    }
  }
}

float CVeltranParameterTable::get(int index, const CVeltranMeteredProcessor& audio) const {
  // The needle shows what the audio path does: the meter mode and the bypass as it has them.
  if (index == kNeedleMeterReadout)
    return audio.needleReadout(nearestSetting(getNormalized(kMeterMode)),
                               nearestSetting(getNormalized(kBypass)));
  if (index == kLeftTubeReadout || index == kRightTubeReadout) return audio.tubeReadout();
  return isParameterIndex(index) ? getNormalized(index) : 0.0f;
}

bool acceptsPosition(int index, float x) {
  if (!isParameterIndex(index)) return false;
  const ParameterDefinition& d = kParameterDefinitions[index];
  return takesPosition({d.curve, d.minValue, d.maxValue, d.exponent}, x);
}

void CVeltranParameterTable::getParameterLabel(int index, char* text) const {
  if (isParameterIndex(index)) std::strcpy(text, records[index].label);
}

void CVeltranParameterTable::getParameterName(int index, char* text) const {
  if (isParameterIndex(index)) std::strcpy(text, records[index].name);
}
