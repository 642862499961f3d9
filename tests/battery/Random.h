// A small deterministic generator: the same sequence on every target and compiler, so that a
// failure seen under wine can be replayed natively.
#pragma once

#include <cstdint>

class Random {
public:
  explicit Random(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}

  uint32_t next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state;
  }
  /// Uniform in [0, 1).
  float unit() { return static_cast<float>(next() >> 8) * (1.0f / 16777216.0f); }
  /// Uniform in [-1, 1).
  float bipolar() { return unit() * 2.0f - 1.0f; }
  /// Uniform in [low, high], both included.
  int between(int low, int high) {
    return low + static_cast<int>(next() % static_cast<uint32_t>(high - low + 1));
  }

private:
  uint32_t state;
};
