// One parameter's definition and its current value in real units.
#pragma once

#include <atomic>

struct ParameterRecord {
  char name[24];   // NUL-terminated, at most 23 characters
  char label[12];  // unit label, set from the unit code
  // The current value in real units. Written by setParameter on any host thread and read by the
  // others, so it is read and written whole.
  std::atomic<float> value;
  int unit;        // unit code, 0 to 26
  int curve;       // curve code, 0 to 8; 0 stores nothing and reads back 0
  float minValue;  // real value at position 0
  float maxValue;  // real value at position 1
  float defaultValue;
  float exponent;  // curve 6 only
};

static_assert(sizeof(std::atomic<float>) == sizeof(float), "a parameter value is one plain 32-bit float");
