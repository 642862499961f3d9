// The host's parameter operations: set and get by normalised position, and the three texts.
// setParameter is the one place where a parameter change reaches the audio path.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "parameters/ParameterCurves.h"
#include "parameters/ParameterDefinitions.h"
#include "plugin/CHalvoVST.h"

namespace {

enum CompressorControl { kControlMode = 0, kControlAttack, kControlRelease, kControlThreshold, kControlRatio };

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

const char* const kMeterModeTexts[] = {"IN", "OUT", "GR"};

}  // namespace

void CHalvoVST::setParameter(VstInt32 index, float value) {
  // A NaN position would be stored as a NaN value and reach the engine's recursive state, which
  // never recovers from it; no host means it, so it changes nothing.
  if (!isParameterIndex(index) || std::isnan(value)) return;
  setNormalized(index, value);
  bypassValue.store(getNormalized(kBypass), std::memory_order_relaxed);

  // The whole engine follows the table after any change, so a sample-rate change reaches both
  // coefficients at the next change of any parameter.
  compressor.setControl(kControlMode, getNormalized(kMode));
  compressor.setControl(kControlAttack, getNormalized(kAttack));
  compressor.setControl(kControlRelease, getNormalized(kRelease));
  compressor.setControl(kControlThreshold, getNormalized(kThreshold));
  compressor.setControl(kControlRatio, getNormalized(kRatio));

  const double makeupDb = 40.0 * getNormalized(kMakeup) - 20.0;
  makeupGain.store(static_cast<float>(std::exp(makeupDb * std::log(10.0) / 20.0)), std::memory_order_relaxed);

  // The editor shows the value as stored, after the curve and its stepping.
  if (editorIsOpen()) notifyEditorParameter(index, getNormalized(index));
}

float CHalvoVST::getParameter(VstInt32 index) {
  if (index == kNeedleMeterReadout || index == kLeftTubeReadout || index == kRightTubeReadout)
    return meterReadout(index);
  return isParameterIndex(index) ? getNormalized(index) : 0.0f;
}

void CHalvoVST::getParameterDisplay(VstInt32 index, char* text) {
  if (!isParameterIndex(index)) return;
  const ParameterRecord& record = parameters[index];
  const float v = record.value.load(std::memory_order_relaxed);
  const float n = getNormalized(index);
  const float min = record.minValue;
  const float max = record.maxValue;

  if (index == kMeterMode) {
    if (v == 1.0f || v == 2.0f || v == 3.0f) std::strcpy(text, kMeterModeTexts[static_cast<int>(v) - 1]);
    return;
  }
  if (record.curve == curves::kExponential) {
    std::snprintf(text, 16, "%.1f", static_cast<double>(min) - 1.0 + std::pow(max - min + 1.0, n));
    return;
  }
  if (record.curve == curves::kLogarithmic) {
    // Single precision throughout, as 2 raised to n * log2(max / min), then times min.
    const float real = std::pow(2.0f, n * std::log2(max / min)) * min;
    std::snprintf(text, 16, "%.1f", static_cast<double>(real));
    return;
  }
  if (record.unit == kUnitSwitch) {
    std::strcpy(text, v < 0.5f ? "Off" : "On");
    return;
  }
  const char* format = "%.2f";
  for (const UnitFormat& entry : kUnitFormats)
    if (entry.unit == record.unit) format = entry.format;
  std::snprintf(text, 16, format, static_cast<double>(v));
}

void CHalvoVST::getParameterLabel(VstInt32 index, char* label) {
  if (isParameterIndex(index)) std::strcpy(label, parameters[index].label);
}

void CHalvoVST::getParameterName(VstInt32 index, char* text) {
  if (isParameterIndex(index)) std::strcpy(text, parameters[index].name);
}
