#include "crosstarget/TestSignal.h"

#include <cmath>

namespace {

enum SegmentKind { kSilence, kNoise, kSines, kBursts };

// Times in seconds; amplitudes linear (1 = full scale); frequencies in Hz.
struct Segment {
  double start;
  double end;
  SegmentKind kind;
  float amplitude;
  double frequencyLeft;
  double frequencyRight;
};

// Loud, quiet and silent passages in turn, so that the detector attacks, releases, settles from
// silence and meets a signal below every threshold.
const Segment kSegments[] = {
    {0.00, 0.20, kSilence, 0.0f, 0, 0},
    {0.20, 0.70, kNoise, 0.8f, 0, 0},
    {0.70, 1.20, kSines, 0.5f, 440.0, 660.0},
    {1.20, 1.40, kSilence, 0.0f, 0, 0},
    {1.40, 1.90, kBursts, 1.0f, 0, 0},
    {1.90, 2.30, kSines, 0.9f, 55.0, -55.0},  // the right channel inverted
    {2.30, 2.50, kNoise, 1e-5f, 0, 0},
};

// Short bursts: 20 ms of noise, then 30 ms of silence, growing from a tenth of the amplitude.
constexpr double kBurstPeriod = 0.05;
constexpr double kBurstOn = 0.02;

constexpr double kPi = 3.141592653589793;

}  // namespace

TestSignal::TestSignal(double rate) : sampleRate(rate), totalFrames(static_cast<int>(2.5 * rate)) {}

double TestSignal::sineOfCycles(double phase) {
  // Reduce to x in [-pi, pi) with sin(2 pi phase) = -sin(x); Taylor terms to x^19 keep the
  // error below 1e-8 there, far below what a float sample resolves at these amplitudes.
  const double x = (phase - std::floor(phase) - 0.5) * (2.0 * kPi);
  const double x2 = x * x;
  double term = x;
  double sum = x;
  for (int n = 1; n <= 9; ++n) {
    term = -term * x2 / static_cast<double>((2 * n) * (2 * n + 1));
    sum += term;
  }
  return -sum;
}

float TestSignal::noise() {
  noiseState ^= noiseState << 13;
  noiseState ^= noiseState >> 17;
  noiseState ^= noiseState << 5;
  // 24 random bits to a float in [-1, 1), exactly.
  return static_cast<float>(noiseState >> 8) * (1.0f / 8388608.0f) - 1.0f;
}

void TestSignal::render(int first, int count, float* left, float* right) {
  for (int i = 0; i < count; ++i) {
    const double time = static_cast<double>(first + i) / sampleRate;
    const Segment* segment = nullptr;
    for (const Segment& s : kSegments)
      if (time >= s.start && time < s.end) segment = &s;
    float l = 0.0f, r = 0.0f;
    if (segment != nullptr) {
      switch (segment->kind) {
        case kSilence:
          break;
        case kNoise:
          l = segment->amplitude * noise();
          r = segment->amplitude * noise();
          break;
        case kSines:
          l = static_cast<float>(segment->amplitude * sineOfCycles(phaseLeft));
          r = static_cast<float>(segment->amplitude * sineOfCycles(phaseRight));
          phaseLeft += segment->frequencyLeft / sampleRate;
          phaseRight += segment->frequencyRight / sampleRate;
          break;
        case kBursts: {
          const double into = time - segment->start;
          const double burst = std::floor(into / kBurstPeriod);
          if (into - burst * kBurstPeriod < kBurstOn) {
            const double bursts = std::floor((segment->end - segment->start) / kBurstPeriod);
            const float gain = static_cast<float>(segment->amplitude * (0.1 + 0.9 * burst / bursts));
            l = gain * noise();
            r = gain * noise();
          }
          break;
        }
      }
    }
    left[i] = l;
    right[i] = r;
  }
}
