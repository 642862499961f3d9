// The nine parameters, in index order: the one table that the host, the engine, the editor's
// status line and the programs read. Each row holds the parameter's range and curve, where its
// position goes when it is set, and how the status line shows it.
#pragma once

#include "dsp/CVeltranCompressor.h"

constexpr int kNumParameters = 9;

/// Indices of the parameters, and of the meter read-outs that the parameter operations answer
/// for the editor.
enum ParameterIndex {
  kInternalUse = 0,
  kBypass = 1,
  kThreshold = 2,
  kRatio = 3,
  kAttack = 4,
  kRelease = 5,
  kMakeup = 6,
  kMode = 7,
  kMeterMode = 8,
  kNeedleMeterReadout = 15,
  kLeftTubeReadout = 16,
  kRightTubeReadout = 17,
};

/// Whether index names one of the nine parameters.
inline bool isParameterIndex(int index) {
  return index >= 0 && index < kNumParameters;
}

/// Unit codes that the parameters and their display texts use.
enum ParameterUnit {
  kUnitMeterMode = 1,
  kUnitSwitch = 2,
  kUnitPercent = 3,
  kUnitHertz = 8,
  kUnitDecibel = 13,
  kUnitMilliseconds = 24,
  kUnitRatio = 25,
};

/// Where a parameter's position goes when it is set.
enum class ParameterTarget {
  none,       // stored only (Internal Use; Meter Mode, which the meter read-out reads)
  bypass,     // the process loop's bypass value
  engine,     // one of the compressor's controls (engineControl)
  makeupGain  // the linear makeup gain, 10^(dB / 20) of the parameter's real value in dB
};

/// How the editor's status line shows a parameter, worked out from the normalised value v alone
/// (it need not agree with the display text).
enum class StatusStyle {
  none,     // empty
  onOff,    // text when v >= 0.5, else offText
  linear,   // text with v * scale + offset; topText instead when v is exactly 1
  power,    // text with scale * offset^v, the power in the status line's single precision
  choices,  // text with the parameter's choice k when v is exactly k / (count - 1); else empty
};

struct StatusFormat {
  StatusStyle style;
  const char* text;  // printf format with one number (or one text, for choices), or the whole text
  const char* offText = nullptr;
  double scale = 0;
  double offset = 0;
  const char* topText = nullptr;
};

struct ParameterDefinition {
  const char* name;
  int unit;
  float minValue;
  float maxValue;
  float defaultValue;
  int curve;
  float exponent;
  ParameterTarget target;
  int engineControl;  // CVeltranCompressor::Control, for ParameterTarget::engine
  /// The display texts of a stepped parameter whose real values count from minValue (Meter Mode:
  /// 1 IN, 2 OUT, 3 GR), and the status texts of its positions; null for the others.
  const char* const* choices;
  int choiceCount;
  StatusFormat status;
};

extern const ParameterDefinition kParameterDefinitions[kNumParameters];

/// The label shown for a unit code; empty for codes without one.
const char* unitLabel(int unit);
