// Two channels of test signal and the checks every category makes on output.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct StereoSignal {
  std::vector<float> left;
  std::vector<float> right;

  size_t size() const { return left.size(); }
  void resize(size_t frames, float value = 0.0f) {
    left.assign(frames, value);
    right.assign(frames, value);
  }
  void append(const StereoSignal& other);
};

namespace signals {

/// Uniform white noise of peak amplitude in both channels, different in each.
StereoSignal noise(size_t frames, float amplitude, uint32_t seed);
/// A sine of frequency Hz at rate, the right channel a quarter period behind.
StereoSignal sine(size_t frames, double frequency, double rate, float amplitude);
StereoSignal constant(size_t frames, float value);

/// The bit pattern an output sample keeps when the effect never wrote it: a quiet NaN with a
/// payload no arithmetic produces.
float unwrittenMarker();
bool isUnwritten(float sample);

}  // namespace signals

/// What a run of output samples contains besides ordinary numbers.
struct SampleScan {
  long nonFinite = 0;
  long subnormal = 0;
  long unwritten = 0;
  /// Index of the last non-finite or unwritten sample plus one; 0 when there is none.
  size_t lastBadEnd = 0;

  void add(const float* samples, size_t count, size_t offset = 0);
  void add(const StereoSignal& signal, size_t begin, size_t end);
  bool clean() const { return nonFinite == 0 && subnormal == 0 && unwritten == 0; }
};
