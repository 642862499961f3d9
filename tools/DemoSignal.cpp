#include "tools/DemoSignal.h"

#include <cmath>
#include <cstdint>

namespace {

constexpr double kPi = 3.14159265358979323846;

// xorshift32: the same numbers on every platform and library, unlike std's distributions.
class Noise {
public:
  explicit Noise(uint32_t seed) : state(seed ? seed : 1u) {}
  /// Uniform in [-1, 1).
  double next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return state / 2147483648.0 - 1.0;
  }

private:
  uint32_t state;
};

enum Voice { kKick, kSnare, kHat };

struct Hit {
  int step;  // sixteenth note within the bar
  Voice voice;
  double velocity;
};

// One bar of sixteen steps; every bar plays it, scaled by kBarGains.
const Hit kPattern[] = {
    {0, kKick, 1.0},  {0, kHat, 0.5},    {2, kHat, 0.25}, {4, kSnare, 0.9}, {4, kHat, 0.5},
    {6, kHat, 0.25},  {7, kKick, 0.35},  {8, kKick, 1.0}, {8, kHat, 0.5},   {10, kKick, 0.7},
    {10, kHat, 0.25}, {12, kSnare, 1.0}, {12, kHat, 0.5}, {14, kHat, 0.25}, {15, kSnare, 0.2},
};
// Loud, quiet (-18 dB), loud, medium (-8 dB) bars, repeating.
const double kBarGains[] = {1.0, 0.125, 1.0, 0.4};

constexpr double kStepSeconds = 0.125;              // sixteenths at 120 beats per minute
constexpr double kPeakTarget = 0.8912509381337456;  // -1 dBFS

struct VoiceShape {
  double seconds;
  double pan;  // 0 left, 0.5 centre, 1 right
};
const VoiceShape kVoiceShapes[] = {{0.40, 0.5}, {0.25, 0.42}, {0.08, 0.65}};

// One sample of a voice, t seconds after the hit.
double voiceSample(Voice voice, double t, Noise& noise, double& phase, double& lastNoise, int sampleRate) {
  switch (voice) {
    case kKick: {
      // A sine thump gliding from 150 Hz down to 50 Hz, with a short noise click on top.
      const double frequency = 50.0 + 100.0 * std::exp(-t / 0.03);
      phase += 2.0 * kPi * frequency / sampleRate;
      return std::sin(phase) * std::exp(-t / 0.12) + 0.3 * noise.next() * std::exp(-t / 0.003);
    }
    case kSnare: {
      phase += 2.0 * kPi * 190.0 / sampleRate;
      return 0.5 * std::sin(phase) * std::exp(-t / 0.05) + 0.6 * noise.next() * std::exp(-t / 0.07);
    }
    case kHat: {
      // A first difference of white noise: bright, without low end.
      const double n = noise.next();
      const double bright = n - lastNoise;
      lastNoise = n;
      return 0.4 * bright * std::exp(-t / 0.015);
    }
  }
  return 0.0;
}

}  // namespace

std::vector<float> DemoSignal::drums(int sampleRate, double seconds, int channels) {
  const long long frames = static_cast<long long>(std::llround(seconds * sampleRate));
  std::vector<double> left(frames, 0.0), right(frames, 0.0);
  const double barSeconds = 16 * kStepSeconds;
  uint32_t seed = 0x5eed1234u;
  for (int bar = 0; bar * barSeconds < seconds; ++bar) {
    const double barGain = kBarGains[bar % (sizeof kBarGains / sizeof kBarGains[0])];
    for (const Hit& hit : kPattern) {
      const long long start = std::llround((bar * barSeconds + hit.step * kStepSeconds) * sampleRate);
      const VoiceShape& shape = kVoiceShapes[hit.voice];
      const long long length = std::llround(shape.seconds * sampleRate);
      const double gain = barGain * hit.velocity;
      const double leftGain = gain * std::fmin(1.0, 2.0 * (1.0 - shape.pan));
      const double rightGain = gain * std::fmin(1.0, 2.0 * shape.pan);
      Noise noise(seed += 0x9e3779b9u);
      double phase = 0.0, lastNoise = 0.0;
      for (long long i = 0; i < length && start + i < frames; ++i) {
        const double x =
            voiceSample(hit.voice, static_cast<double>(i) / sampleRate, noise, phase, lastNoise, sampleRate);
        left[start + i] += x * leftGain;
        right[start + i] += x * rightGain;
      }
    }
  }
  double peak = 0.0;
  for (long long i = 0; i < frames; ++i)
    peak = std::fmax(peak, std::fmax(std::fabs(left[i]), std::fabs(right[i])));
  const double scale = peak > 0.0 ? kPeakTarget / peak : 0.0;

  std::vector<float> out(frames * channels);
  for (long long i = 0; i < frames; ++i) {
    if (channels == 1) {
      out[i] = static_cast<float>(0.5 * (left[i] + right[i]) * scale);
    } else {
      out[2 * i] = static_cast<float>(left[i] * scale);
      out[2 * i + 1] = static_cast<float>(right[i] * scale);
    }
  }
  return out;
}

std::vector<float> DemoSignal::benchChannel(int sampleRate, long long frames, unsigned seed) {
  std::vector<float> out(frames);
  Noise noise(seed);
  const long long gatePeriod = sampleRate / 3;
  for (long long i = 0; i < frames; ++i) {
    const double gate = (i % gatePeriod) < gatePeriod / 2 ? 1.0 : 0.316;
    const double tone = std::sin(2.0 * kPi * 110.0 * static_cast<double>(i) / sampleRate);
    out[i] = static_cast<float>(gate * (0.5 * noise.next() + 0.49 * tone));
  }
  return out;
}

namespace {

// Pink-ish noise: white noise through three one-pole low-passes of spread corners, summed (about
// -3 dB per octave over the audible range).
class PinkNoise {
public:
  explicit PinkNoise(uint32_t seed) : white(seed) {}
  double next() {
    const double w = white.next();
    b0 = 0.99765 * b0 + 0.0990460 * w;
    b1 = 0.96300 * b1 + 0.2965164 * w;
    b2 = 0.57000 * b2 + 1.0526913 * w;
    return 0.25 * (b0 + b1 + b2 + 0.1848 * w);
  }

private:
  Noise white;
  double b0 = 0.0, b1 = 0.0, b2 = 0.0;
};

// The RMS level before the soft clip, which takes it to about -12 dBFS (peaks under -0.6 dBFS).
constexpr double kDrumBusRms = 0.27;
// The hits' accents over a bar of sixteen steps.
const double kAccents[] = {1.0, 0.6, 0.75, 0.6, 0.9, 0.6,  0.75, 0.65,
                           1.0, 0.6, 0.8,  0.6, 0.9, 0.65, 0.75, 0.7};

}  // namespace

void DemoSignal::drumBus(int sampleRate, long long frames, std::vector<float>& left,
                         std::vector<float>& right) {
  PinkNoise common(0x2468aceu), leftOwn(0x13579bdu), rightOwn(0x0badf00du);
  std::vector<double> l(static_cast<size_t>(frames)), r(static_cast<size_t>(frames));
  const long long stepFrames = std::llround(kStepSeconds * sampleRate);
  double sumOfSquares = 0.0;
  for (long long i = 0; i < frames; ++i) {
    const long long step = i / stepFrames;
    const double t = static_cast<double>(i - step * stepFrames) / sampleRate;
    // A hit rises in 1 ms and falls towards a floor 4.4 dB under it in about 60 ms.
    const double rise = std::fmin(1.0, t / 0.001);
    const double shape = kAccents[step % 16] * rise * (0.6 + 0.4 * std::exp(-t / 0.06));
    const double c = common.next();
    l[i] = shape * (0.8 * c + 0.45 * leftOwn.next());
    r[i] = shape * (0.8 * c + 0.45 * rightOwn.next());
    sumOfSquares += l[i] * l[i] + r[i] * r[i];
  }
  const double rms = frames > 0 ? std::sqrt(sumOfSquares / (2.0 * frames)) : 0.0;
  const double scale = rms > 0.0 ? kDrumBusRms / rms : 0.0;
  left.resize(static_cast<size_t>(frames));
  right.resize(static_cast<size_t>(frames));
  for (long long i = 0; i < frames; ++i) {
    left[i] = static_cast<float>(std::tanh(l[i] * scale));
    right[i] = static_cast<float>(std::tanh(r[i] * scale));
  }
}
