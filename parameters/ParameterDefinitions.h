// The nine parameters as the constructor defines them, in index order: the one table the host,
// the editor and the programs see.
#pragma once

constexpr int kNumParameters = 9;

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

/// Whether index names one of the nine parameters.
inline bool isParameterIndex(int index) { return index >= 0 && index < kNumParameters; }

struct ParameterDefinition {
  const char* name;
  int unit;
  float minValue;
  float maxValue;
  float defaultValue;
  int curve;
  float exponent;
};

extern const ParameterDefinition kParameterDefinitions[kNumParameters];

/// The label shown for a unit code; empty for codes without one.
const char* unitLabel(int unit);
