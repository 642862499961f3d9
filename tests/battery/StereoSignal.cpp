/*
 * Generates test signals and classifies output samples. A marker written into a buffer before
 * processing later reveals the samples an effect skipped, and SampleScan counts those apart from
 * other bad values. Its totals accumulate over successive add calls.
 */
#include "tests/battery/StereoSignal.h"

#include <cmath>
#include <cstring>

#include "tests/battery/Random.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
}

void StereoSignal::append(const StereoSignal& other) {
  left.insert(left.end(), other.left.begin(), other.left.end());
  right.insert(right.end(), other.right.begin(), other.right.end());
}

namespace signals {

namespace {
constexpr uint32_t kUnwrittenBits = 0x7fc0dead;
}

StereoSignal noise(size_t frames, float amplitude, uint32_t seed) {
  Random random(seed);
  StereoSignal out;
  out.resize(frames);
  for (size_t i = 0; i < frames; ++i) {
    // Both channels draw from one generator in turn, so a seed fixes the pair of them together.
    out.left[i] = amplitude * random.bipolar();
    out.right[i] = amplitude * random.bipolar();
  }
  return out;
}

StereoSignal sine(size_t frames, double frequency, double rate, float amplitude) {
  StereoSignal out;
  out.resize(frames);
  const double step = 2.0 * kPi * frequency / rate;
  for (size_t i = 0; i < frames; ++i) {
    out.left[i] = static_cast<float>(amplitude * std::sin(step * i));
    out.right[i] = static_cast<float>(amplitude * std::sin(step * i - kPi / 2));
  }
  return out;
}

StereoSignal constant(size_t frames, float value) {
  StereoSignal out;
  out.resize(frames, value);
  return out;
}

float unwrittenMarker() {
  float marker;
  std::memcpy(&marker, &kUnwrittenBits, sizeof marker);
  return marker;
}

bool isUnwritten(float sample) {
  uint32_t bits;
  // Compares bits because a NaN never equals itself as a float.
  std::memcpy(&bits, &sample, sizeof bits);
  return bits == kUnwrittenBits;
}

}  // namespace signals

void SampleScan::add(const float* samples, size_t count, size_t offset) {
  for (size_t i = 0; i < count; ++i) {
    const float x = samples[i];
    // Must come before the isfinite test, since the marker is itself a NaN and would count as
    // nonFinite.
    if (signals::isUnwritten(x)) {
      ++unwritten;
    } else if (!std::isfinite(x)) {
      ++nonFinite;
    } else {
      if (std::fpclassify(x) == FP_SUBNORMAL) ++subnormal;
      continue;
    }
    // Keeps the maximum because the right channel is scanned after the left: bad samples at 300
    // left and 120 right give 301.
    if (offset + i + 1 > lastBadEnd) lastBadEnd = offset + i + 1;
  }
}

void SampleScan::add(const StereoSignal& signal, size_t begin, size_t end) {
  if (end > signal.size()) end = signal.size();
  if (begin >= end) return;
  // Passing begin as the offset makes lastBadEnd an index into the whole signal, not the scanned
  // range.
  add(signal.left.data() + begin, end - begin, begin);
  add(signal.right.data() + begin, end - begin, begin);
}
