// The nine parameters as the constructor defines them, in index order: the one table the host,
// the editor and the programs see.
#pragma once

struct ParameterDefinition {
  const char* name;
  int unit;
  float minValue;
  float maxValue;
  float defaultValue;
  int curve;
  float exponent;
};

extern const ParameterDefinition kParameterDefinitions[9];

/// The label shown for a unit code; empty for codes without one.
const char* unitLabel(int unit);
