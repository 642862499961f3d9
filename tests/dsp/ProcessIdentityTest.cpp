// The block loop is fast only: against the plain per-frame reference of the process loop
// (dsp/CVeltranReferenceLoop.h), which calls the engine's virtual computeGain, every output sample
// and every meter must be the same bits, over minutes of varied signal, with settings changing
// between blocks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "dsp/CVeltranMeteredProcessor.h"
#include "dsp/CVeltranReferenceLoop.h"

namespace {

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

bool sameBits(const float* a, const float* b, int n) {
  return std::memcmp(a, b, n * sizeof(float)) == 0;
}

bool sameMeters(const MeterLevels& a, const MeterLevels& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

/// A control value as the host may send it: mostly in 0..1, sometimes far outside, where the
/// engine either ignores it or takes it (upward gains, huge times, thresholds above 0 dB).
double controlValue(std::mt19937& random) {
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  if (random() % 10 != 0) return uniform(random);
  const double hostile[] = {-2.0, 3.0, -8.0, 1e30, -1e30, std::numeric_limits<double>::infinity(), -0.0, 1.5};
  return hostile[random() % 8];
}

/// The block loop and the plain reference side by side: each processor with its own buffers, the
/// same settings, and every block's outputs and meters compared.
struct SideBySide {
  SideBySide()
      : inLeft(kMaxBlock),
        inRight(kMaxBlock),
        fastLeft(kMaxBlock),
        fastRight(kMaxBlock),
        refLeft(kMaxBlock),
        refRight(kMaxBlock),
        keyLeft(kMaxBlock),
        keyRight(kMaxBlock) {}

  void setControl(int index, double value) {
    for (CVeltranMeteredProcessor* e : {&fast, &reference}) e->compressor.setControl(index, value);
  }
  void setBypass(float bypass) {
    fast.setBypass(bypass);
    reference.setBypass(bypass);
  }
  void setMakeupGain(float makeup) {
    fast.setMakeupGain(makeup);
    reference.setMakeupGain(makeup);
  }

  /// Processes the n frames in inLeft and inRight through both; true if they agree bit for bit.
  /// Keyed, the detectors of both listen to keyLeft and keyRight.
  ::testing::AssertionResult process(int n, bool keyed = false) {
    float* ins[2] = {inLeft.data(), inRight.data()};
    float* fastOuts[2] = {fastLeft.data(), fastRight.data()};
    float* refOuts[2] = {refLeft.data(), refRight.data()};
    const float* key[2] = {keyLeft.data(), keyRight.data()};
    if (keyed) {
      plain.process(reference, ins, key, refOuts, n);
      fast.process(ins, key, fastOuts, n);
    } else {
      plain.process(reference, ins, refOuts, n);
      fast.process(ins, fastOuts, n);
    }
    const bool same = sameBits(fastLeft.data(), refLeft.data(), n) &&
                      sameBits(fastRight.data(), refRight.data(), n) &&
                      sameMeters(fast.meters(), plain.meters());
    return same ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "outputs or meters differ";
  }

  static constexpr int kMaxBlock = 4096;
  CVeltranMeteredProcessor fast{44100.0f}, reference{44100.0f};
  CVeltranReferenceLoop plain;
  std::vector<float> inLeft, inRight, fastLeft, fastRight, refLeft, refRight, keyLeft, keyRight;
};

TEST(ProcessIdentity, BlockLoopMatchesThePerFrameReferenceBitForBit) {
  SideBySide pair;
  CVeltranMeteredProcessor& fast = pair.fast;
  CVeltranMeteredProcessor& reference = pair.reference;
  for (int c = 0; c < CVeltranCompressor::kNumControls; ++c) pair.setControl(c, 0.5);
  VariedSignal signal(2024);
  std::mt19937 random(99);
  std::uniform_real_distribution<float> uniform(0.0f, 1.0f);
  const int kMaxBlock = SideBySide::kMaxBlock;

  const long long totalFrames = 4LL * 60 * 48000;  // four minutes at 48 kHz
  long long done = 0;
  int blocks = 0;
  while (done < totalFrames) {
    // Settings change between blocks: the five controls, bypass (mostly off, so that most blocks
    // are processed), makeup, sometimes the sample rate or a resume.
    const unsigned action = random() % 16;
    if (action < 5) {
      pair.setControl(static_cast<int>(action), controlValue(random));
    } else if (action == 5) {
      pair.setBypass(random() % 6 == 0 ? 1.0f : 0.0f);
    } else if (action == 6) {
      pair.setMakeupGain(random() % 8 == 0 ? 1e30f : std::pow(10.0f, 2.0f * uniform(random) - 1.0f));
    } else if (action == 7) {
      const float rate = 22050.0f + 80000.0f * uniform(random);
      fast.setSampleRate(rate);
      reference.setSampleRate(rate);
    } else if (action == 8 && random() % 8 == 0) {
      fast.reset();
      reference.reset();
    }

    const int sizes[] = {1, 3, 64, 512, 4096, static_cast<int>(random() % kMaxBlock) + 1};
    const int n = sizes[random() % 6];
    signal.render(pair.inLeft.data(), pair.inRight.data(), n);
    ASSERT_TRUE(pair.process(n)) << "block " << blocks << " at frame " << done;
    done += n;
    ++blocks;
  }
}

/// The detector on a key of its own (varied material, non-finite and subnormal values among it),
/// now and then switched off for a block as a user switches Key back to Internal: the block loop
/// matches the per-frame reference bit for bit.
TEST(ProcessIdentity, KeyedBlockLoopMatchesTheKeyedPerFrameReference) {
  SideBySide pair;
  for (int c = 0; c < CVeltranCompressor::kNumControls; ++c) pair.setControl(c, 0.5);
  VariedSignal signal(31), key(32);
  std::mt19937 random(5);
  long long done = 0;
  for (int b = 0; done < 90LL * 48000; ++b) {
    const unsigned action = random() % 16;
    if (action < 5) pair.setControl(static_cast<int>(action), controlValue(random));
    if (action == 5) pair.setBypass(random() % 6 == 0 ? 1.0f : 0.0f);
    if (action == 6) pair.setMakeupGain(0.1f + 0.2f * static_cast<float>(random() % 16));
    const int sizes[] = {1, 3, 64, 512, 4096, static_cast<int>(random() % SideBySide::kMaxBlock) + 1};
    const int n = sizes[random() % 6];
    signal.render(pair.inLeft.data(), pair.inRight.data(), n);
    key.render(pair.keyLeft.data(), pair.keyRight.data(), n);
    ASSERT_TRUE(pair.process(n, random() % 8 != 0)) << "block " << b << " at frame " << done;
    done += n;
  }
}

/// A key that is the main input itself, in place (the key, the inputs and the outputs one
/// buffer), renders exactly what the loop without a key renders: outputs and meters, for varied
/// and drum-like material, in both detector modes, at each block plan.
TEST(ProcessIdentity, KeyEqualToTheInputsInPlaceRendersAsWithoutAKey) {
  enum Material { kVaried, kDrums };
  const int plans[][3] = {{1, 1, 1},       {3, 3, 3},          {64, 64, 64},
                          {512, 512, 512}, {4096, 4096, 4096}, {61, 1031, 3}};
  for (const Material material : {kVaried, kDrums}) {
    for (const double mode : {0.0, 1.0}) {
      for (const auto& plan : plans) {
        CVeltranMeteredProcessor plainLoop(48000.0f), keyed(48000.0f);
        for (CVeltranMeteredProcessor* p : {&plainLoop, &keyed}) {
          p->compressor.setControl(CVeltranCompressor::kMode, mode);
          p->compressor.setControl(CVeltranCompressor::kThreshold, 0.4);
          p->compressor.setControl(CVeltranCompressor::kRatio, 0.7);
          p->compressor.setControl(CVeltranCompressor::kAttack, 0.2);
          p->compressor.setControl(CVeltranCompressor::kRelease, 0.2);
          p->setMakeupGain(1.5f);
        }
        VariedSignal varied(material == kVaried ? 3 : 4);
        std::mt19937 random(8);
        std::uniform_real_distribution<float> noise(-1.0f, 1.0f);
        std::vector<float> left(4096), right(4096), expectLeft(4096), expectRight(4096);
        long long done = 0;
        for (int b = 0; done < 20 * 48000; ++b) {
          const int n = plan[b % 3];
          if (material == kVaried) {
            varied.render(left.data(), right.data(), n);
          } else {
            // A hit every quarter second, decaying over a few milliseconds, over a faint bed.
            for (int i = 0; i < n; ++i) {
              const long long t = (done + i) % 12000;
              const float hit = 0.9f * std::exp(-static_cast<float>(t) / 600.0f);
              left[i] = hit * noise(random) + 1e-3f * noise(random);
              right[i] = 0.7f * hit * noise(random) + 1e-3f * noise(random);
            }
          }
          const float* ins[2] = {left.data(), right.data()};
          float* expected[2] = {expectLeft.data(), expectRight.data()};
          plainLoop.process(ins, expected, n);
          float* inPlace[2] = {left.data(), right.data()};
          keyed.process(ins, ins, inPlace, n);
          ASSERT_TRUE(sameBits(left.data(), expectLeft.data(), n) &&
                      sameBits(right.data(), expectRight.data(), n) &&
                      sameMeters(keyed.meters(), plainLoop.meters()))
              << "material " << material << ", mode " << mode << ", plan " << plan[0] << ": block " << b;
          done += n;
        }
      }
    }
  }
}

/// Corners that the random material reaches seldom or never, each from a fresh processor: meters
/// at 0 taking tiny values (a burst that ends inside the block shows the unflushed decay at the
/// block's end) and meters decaying through the flush floor (the loop proves per chunk that no
/// flush is needed), time constants of 0 (coefficient 0) with a level falling through the
/// envelope's guard floor, and a negative makeup with huge inputs, whose outputs overflow.
TEST(ProcessIdentity, CornersOfTheFastPathsMatchTheReference) {
  struct Case {
    const char* name;
    double attack, release;  // normalised controls; -8 gives a time of 0 and a coefficient of 0
    float makeup;
    float (*sample)(long long frame, int channel, float noise);  // at 48 kHz
    long long frames;
  };
  const Case cases[] = {
      {"a tiny burst into meters at 0", 0.3, 0.3, 1.0f,
       [](long long t, int, float noise) { return t < 100 ? noise * 1e-20f : 0.0f; }, 24000},
      {"a tiny burst into the right meters at 0 beside a loud left channel", 0.3, 0.3, 1.0f,
       [](long long t, int channel, float noise) {
         return channel == 0 ? noise : t < 100 ? noise * 1e-20f : 0.0f;
       },
       24000},
      {"tiny outputs into output meters at 0 beside loud inputs", 0.3, 0.3, 1e-30f,
       [](long long, int, float noise) { return noise; }, 24000},
      {"tiny values rising to full scale", 0.3, 0.3, 1.0f,
       [](long long t, int, float noise) {
         return noise * std::pow(10.0f, t < 48000 ? -20.0f : -20.0f + 2e-4f * (t - 48000));
       },
       3 * 48000},
      {"a fade through the flush floor into silence", 0.3, 0.3, 0.5f,
       [](long long t, int, float noise) {
         return t < 24000 ? noise : noise * std::pow(10.0f, -1e-4f * (t - 24000));
       },
       12 * 48000},
      {"instant time constants, level falling through the guard floor", -8.0, -8.0, 1.0f,
       [](long long t, int, float noise) { return noise * std::pow(10.0f, -0.5e-4f * (t % 96000)); },
       4 * 48000},
      {"negative makeup with overflowing outputs", 0.3, 0.3, -1e30f,
       [](long long t, int, float noise) { return t % 9000 < 3000 ? 1e37f * noise : noise; }, 2 * 48000},
  };
  const int sizes[] = {512, 61, 4096, 3, 1031, 64};
  for (const Case& c : cases) {
    // Each case from each of the block sizes first, so that its start meets the chunks at
    // several phases.
    for (int first = 0; first < 6; ++first) {
      SideBySide pair;
      pair.setControl(CVeltranCompressor::kMode, 1.0);
      pair.setControl(CVeltranCompressor::kThreshold, 1.0 / 3.0);
      pair.setControl(CVeltranCompressor::kRatio, 0.6);
      pair.setControl(CVeltranCompressor::kAttack, c.attack);
      pair.setControl(CVeltranCompressor::kRelease, c.release);
      pair.setMakeupGain(c.makeup);
      std::mt19937 random(7);
      std::uniform_real_distribution<float> uniform(-1.0f, 1.0f);
      long long done = 0;
      for (int b = first; done < c.frames; ++b) {
        const int n = sizes[b % 6];
        for (int i = 0; i < n; ++i) {
          pair.inLeft[i] = c.sample(done + i, 0, uniform(random));
          pair.inRight[i] = 0.5f * c.sample(done + i, 1, uniform(random));
        }
        ASSERT_TRUE(pair.process(n)) << c.name << ": block " << b << " at frame " << done;
        done += n;
      }
    }
  }
}

/// Samples exactly at the input followers' decayed values, and one ulp above or below, at every
/// frame of the detector's unit: a value equal to its follower is not taken, one above it is. The
/// block loop lets its followers only decay through a unit unless a value may reach them, so these
/// are the cases its test must get right. At 1:1 the gain settles at 1 and the outputs equal the
/// inputs, so the output followers meet the same values.
TEST(ProcessIdentity, SamplesAtTheFollowersValuesMatchTheReference) {
  SideBySide pair;
  pair.setControl(CVeltranCompressor::kMode, 1.0);
  pair.setControl(CVeltranCompressor::kThreshold, 1.0 / 3.0);
  pair.setControl(CVeltranCompressor::kRatio, 0.0);
  pair.setControl(CVeltranCompressor::kAttack, 0.3);
  pair.setControl(CVeltranCompressor::kRelease, 0.3);
  const double decay = pair.fast.getMeterDecay();
  // The input followers as the reference keeps them, to aim the samples at.
  float left = 0.0f, right = 0.0f;
  std::mt19937 random(11);
  const int sizes[] = {512, 61, 4096, 64};
  long long done = 0;
  for (int b = 0; done < 20 * 48000; ++b) {
    const int n = sizes[b % 4];
    for (int i = 0; i < n; ++i) {
      const long long t = done + i;
      float l, r;
      if (t % 24000 == 0) {
        l = r = 0.9f;  // a fresh peak now and then, for the followers to decay from
      } else {
        // Mostly far below; now and then at a follower, a step above or below it.
        const float target[2] = {left, right};
        float v[2];
        for (int c = 0; c < 2; ++c) {
          const float decayed = static_cast<float>(target[c] * decay);
          switch (random() % 16) {
            case 0:
              v[c] = target[c];
              break;
            case 1:
              v[c] = std::nextafter(target[c], 2.0f);
              break;
            case 2:
              v[c] = std::nextafter(target[c], 0.0f);
              break;
            case 3:
              v[c] = decayed;
              break;
            case 4:
              v[c] = std::nextafter(decayed, 2.0f);
              break;
            default:
              v[c] = 0.25f * target[c];
              break;
          }
        }
        l = v[0];
        r = v[1];
      }
      pair.inLeft[i] = l;
      pair.inRight[i] = r;
      left = CVeltranReferenceLoop::follow(left, l, decay);
      right = CVeltranReferenceLoop::follow(right, r, decay);
      left = std::max(left, right);
    }
    ASSERT_TRUE(pair.process(n)) << "block " << b << " at frame " << done;
    done += n;
  }
}

}  // namespace
