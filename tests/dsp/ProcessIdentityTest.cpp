// The block loop is fast only: against a plain per-frame transcription of the process loop that
// calls the engine's virtual computeGain, every output sample and every meter must be the same
// bits, over minutes of varied signal, with settings changing between blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "plugin/CHalvoVST.h"

namespace {

float flushTiny(float x) {
  const float sum = x + 1e-18f;
  return sum - 1e-18f;
}

/// A follower takes a new value only if it is greater and finite.
float follow(float peak, float value, double decay) {
  return peak < value && std::isfinite(value) ? value : static_cast<float>(peak * decay);
}

/// The process loop frame by frame, as plainly as it can be written.
void referenceProcess(CHalvoVST& e, float** inputs, float** outputs, int frames) {
  const double decay = e.meterDecay;
  for (int i = 0; i < frames; ++i) {
    float inL = e.inputPeakLeft, inR = e.inputPeakRight, outL = e.outputPeakLeft, outR = e.outputPeakRight;
    float reduction = e.gainReductionPeak;
    if (e.bypassValue >= 0.5f) {
      const float left = inputs[0][i], right = inputs[1][i];
      outputs[0][i] = left;
      outputs[1][i] = right;
      inL = flushTiny(static_cast<float>(inL * decay));
      inR = flushTiny(static_cast<float>(inR * decay));
      reduction = flushTiny(static_cast<float>(reduction * decay));
      outL = flushTiny(static_cast<float>(outL * decay));
      outR = flushTiny(static_cast<float>(outR * decay));
    } else {
      const float left = flushTiny(inputs[0][i]);
      const float right = flushTiny(inputs[1][i]);
      inL = follow(inL, left, decay);
      inR = follow(inR, right, decay);
      const float g = static_cast<float>(e.compressor.computeGain(left, right));
      reduction = follow(reduction, 1.0f - g, decay);
      const float makeup = e.makeupGain;
      outputs[0][i] = g * (makeup * left);
      outputs[1][i] = g * (makeup * right);
      outL = follow(outL, outputs[0][i], decay);
      outR = follow(outR, outputs[1][i], decay);
      inL = std::max(inL, inR);
      outL = std::max(outL, outR);
      inL = flushTiny(inL);
      inR = flushTiny(inR);
      reduction = flushTiny(reduction);
      outL = flushTiny(outL);
      outR = flushTiny(outR);
    }
    e.inputPeakLeft = inL;
    e.inputPeakRight = inR;
    e.outputPeakLeft = outL;
    e.outputPeakRight = outR;
    e.gainReductionPeak = reduction;
  }
}

/// Segments of varied material, each of random kind and length.
class VariedSignal {
public:
  explicit VariedSignal(unsigned seed) : random(seed) {}

  void render(float* left, float* right, int n) {
    for (int i = 0; i < n; ++i) {
      if (remaining-- <= 0) startSegment();
      ++t;
      left[i] = sample(0);
      right[i] = sample(1);
    }
  }

private:
  enum Kind { kNoise, kBursts, kSilence, kSine, kSubnormal, kTiny, kSquare, kNonFinite, kKinds };

  void startSegment() {
    kind = static_cast<Kind>(random() % kKinds);
    remaining = static_cast<int>(random() % 48000) + 50;
    amplitude = std::pow(10.0f, -3.0f * uniform(random) - 0.2f) * (random() % 8 == 0 ? 4.0f : 1.0f);
    frequency = 0.0005f + 0.2f * uniform(random) * uniform(random);
    t = 0;
  }

  float sample(int channel) {
    const float noise = 2.0f * uniform(random) - 1.0f;
    switch (kind) {
      case kNoise:
        return amplitude * noise * (channel == 0 ? 1.0f : 0.5f);
      case kBursts:
        return (t / 700) % 2 == 0 ? amplitude * noise : 0.0f;
      case kSilence:
        return channel == 0 ? 0.0f : -0.0f;
      case kSine:
        return amplitude * std::sin(frequency * t + channel);
      case kSubnormal:
        return noise * 1e-40f;
      case kTiny:
        return noise * std::pow(10.0f, -30.0f + 20.0f * uniform(random));
      case kSquare:
        return (t / 50) % 2 == 0 ? amplitude : -amplitude;
      case kNonFinite: {
        const unsigned pick = random() % 200;
        if (pick == 0) return std::numeric_limits<float>::quiet_NaN();
        if (pick == 1) return std::numeric_limits<float>::infinity();
        if (pick == 2) return -std::numeric_limits<float>::infinity();
        return amplitude * noise;
      }
      default:
        return 0.0f;
    }
  }

  std::mt19937 random;
  std::uniform_real_distribution<float> uniform{0.0f, 1.0f};
  Kind kind = kSilence;
  int remaining = 0;
  int t = 0;
  float amplitude = 0;
  float frequency = 0;
};

bool sameBits(const float* a, const float* b, int n) { return std::memcmp(a, b, n * sizeof(float)) == 0; }

bool sameMeters(const CHalvoVST& a, const CHalvoVST& b) {
  const float ma[] = {a.inputPeakLeft, a.inputPeakRight, a.outputPeakLeft, a.outputPeakRight, a.gainReductionPeak};
  const float mb[] = {b.inputPeakLeft, b.inputPeakRight, b.outputPeakLeft, b.outputPeakRight, b.gainReductionPeak};
  return std::memcmp(ma, mb, sizeof ma) == 0;
}

TEST(ProcessIdentity, BlockLoopMatchesThePerFrameReferenceBitForBit) {
  CHalvoVST fast(nullptr), reference(nullptr);
  VariedSignal signal(2024);
  std::mt19937 random(99);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  const int kMaxBlock = 4096;
  std::vector<float> inLeft(kMaxBlock), inRight(kMaxBlock), fastLeft(kMaxBlock), fastRight(kMaxBlock),
      refLeft(kMaxBlock), refRight(kMaxBlock);

  const long long totalFrames = 4LL * 60 * 48000;  // four minutes at 48 kHz
  long long done = 0;
  int blocks = 0;
  while (done < totalFrames) {
    // Settings change between blocks: one parameter at a time, sometimes the sample rate.
    const unsigned action = random() % 16;
    if (action < 6) {
      const int index = 1 + static_cast<int>(random() % 8);
      // Bypass mostly off, so most blocks are processed.
      const float value = index == kBypass ? (random() % 6 == 0 ? 1.0f : 0.0f) : uniform(random);
      fast.setParameter(index, value);
      reference.setParameter(index, value);
    } else if (action == 6) {
      const float rate = 22050.0f + 80000.0f * uniform(random);
      fast.setSampleRate(rate);
      reference.setSampleRate(rate);
    } else if (action == 7 && random() % 8 == 0) {
      fast.suspend();
      fast.resume();
      reference.suspend();
      reference.resume();
    }

    const int sizes[] = {1, 3, 64, 512, 4096, static_cast<int>(random() % kMaxBlock) + 1};
    const int n = sizes[random() % 6];
    signal.render(inLeft.data(), inRight.data(), n);
    float* ins[2] = {inLeft.data(), inRight.data()};
    float* fastOuts[2] = {fastLeft.data(), fastRight.data()};
    float* refOuts[2] = {refLeft.data(), refRight.data()};
    referenceProcess(reference, ins, refOuts, n);
    fast.processReplacing(ins, fastOuts, n);

    ASSERT_TRUE(sameBits(fastLeft.data(), refLeft.data(), n)) << "block " << blocks << " at frame " << done;
    ASSERT_TRUE(sameBits(fastRight.data(), refRight.data(), n)) << "block " << blocks << " at frame " << done;
    ASSERT_TRUE(sameMeters(fast, reference)) << "block " << blocks << " at frame " << done;
    ASSERT_EQ(fast.getParameter(kNeedleMeterReadout), reference.getParameter(kNeedleMeterReadout));
    done += n;
    ++blocks;
  }
}

}  // namespace
