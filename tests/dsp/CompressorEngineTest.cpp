// The compressor engine on its own: control conversions, published coefficients and first
// gains, the knee, the detector's signed maximum and window, the sample-rate floor and reset.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "dsp/CVeltranCompressor.h"

namespace {

/// The engine with its fields open to the tests.
struct ProbeEngine : CVeltranCompressor {
  using CVeltranCompressor::CVeltranCompressor;
  using CVeltranCompressor::envelope;
  using CVeltranCompressor::gain;
  using CVeltranCompressor::gainTarget;
  using CVeltranCompressor::level;
  using CVeltranCompressor::sampleCounter;
  using CVeltranCompressor::sampleRate;
  using CVeltranCompressor::window;
  /// The settings as the audio thread derives them from the controls set so far.
  const CompressorSettings& derived() {
    refreshSettings();
    return settings;
  }
};

constexpr int kMode = CVeltranCompressor::kMode, kAttack = CVeltranCompressor::kAttack,
              kRelease = CVeltranCompressor::kRelease, kThreshold = CVeltranCompressor::kThreshold,
              kRatio = CVeltranCompressor::kRatio;

double attackControlFor(double ms) {
  return std::log(ms) / std::log(1000.0);
}
double releaseControlFor(double ms) {
  return std::log(ms / 50.0) / std::log(100.0);
}

/// Peak mode, 50 ms attack, 200 ms release, the given threshold and ratio controls.
void configure(CVeltranCompressor& engine, double thresholdControl = 0.0, double ratioControl = 0.0,
               double mode = 1.0) {
  engine.setControl(kMode, mode);
  engine.setControl(kAttack, attackControlFor(50.0));
  engine.setControl(kRelease, releaseControlFor(200.0));
  engine.setControl(kThreshold, thresholdControl);
  engine.setControl(kRatio, ratioControl);
}

double toDb(double linear) {
  return 20.0 * std::log10(linear);
}

TEST(CompressorEngine, TimeConstantsGiveThePublishedCoefficientsAt44100) {
  struct Case {
    int control;
    double ms;
    double coefficient;
    double smoothing;  // 0: release, no smoother
  };
  const Case cases[] = {
      {kAttack, 1, 0.855013, 0.213753},  {kAttack, 10, 0.984458, 0.246115},
      {kAttack, 50, 0.996872, 0.249218}, {kAttack, 1000, 0.999843, 0.249961},
      {kRelease, 50, 0.996872, 0},       {kRelease, 200, 0.999217, 0},
      {kRelease, 1000, 0.999843, 0},     {kRelease, 5000, 0.999969, 0},
  };
  for (const Case& c : cases) {
    ProbeEngine engine(44100);
    const bool attack = c.control == kAttack;
    engine.setControl(c.control, attack ? attackControlFor(c.ms) : releaseControlFor(c.ms));
    EXPECT_NEAR(engine.getControl(c.control), c.ms, c.ms * 1e-6) << c.ms;
    EXPECT_NEAR(attack ? engine.derived().attackCoef : engine.derived().releaseCoef, c.coefficient, 1e-6)
        << c.ms;
    if (attack) {
      EXPECT_NEAR(engine.derived().gainSmoothCoef, c.smoothing, 1e-6) << c.ms;
      EXPECT_EQ(engine.derived().gainSmoothComplement, 1.0 - engine.derived().gainSmoothCoef);
    }
  }
}

TEST(CompressorEngine, ControlsConvertToRealUnitsAndIgnoreOtherIndices) {
  ProbeEngine engine(44100);
  engine.setControl(kMode, 0.5);
  engine.setControl(kThreshold, 0.25);
  engine.setControl(kRatio, 0.5);
  EXPECT_EQ(engine.getControl(kMode), 0.5);
  EXPECT_EQ(engine.getControl(kThreshold), -15.0);
  EXPECT_NEAR(engine.getControl(kRatio), std::sqrt(10.0), 1e-5);  // 10^n, not 1 + 10 n
  EXPECT_NEAR(engine.derived().slope, 1.0 - 1.0 / std::sqrt(10.0), 1e-6);
  EXPECT_NEAR(engine.derived().kneeLow, std::pow(10.0, -16.0 / 20), 1e-12);
  EXPECT_NEAR(engine.derived().kneeHigh, std::pow(10.0, -14.0 / 20), 1e-12);

  engine.setControl(kRatio, 0.0);
  EXPECT_EQ(engine.getControl(kRatio), 1.0);
  EXPECT_EQ(engine.derived().slope, 0.0);
  engine.setControl(kAttack, 1.0);
  engine.setControl(kRelease, 1.0);
  EXPECT_NEAR(engine.getControl(kAttack), 1000.0, 1e-3);
  EXPECT_NEAR(engine.getControl(kRelease), 5000.0, 1e-3);

  const double before[5] = {engine.getControl(0), engine.getControl(1), engine.getControl(2),
                            engine.getControl(3), engine.getControl(4)};
  engine.setControl(5, 0.9);
  engine.setControl(-1, 0.9);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(engine.getControl(i), before[i]) << i;
  EXPECT_EQ(engine.getControl(7), 0.0);
  EXPECT_EQ(engine.getControl(-1), 0.0);
}

TEST(CompressorEngine, FreshEngineStartsSilentThenRisesTowardsOne) {
  ProbeEngine engine(44100);
  configure(engine);
  EXPECT_EQ(engine.computeGain(0, 0), 0.0);
  EXPECT_EQ(engine.computeGain(0, 0), 0.0);
  EXPECT_EQ(engine.computeGain(0, 0), 0.0);
  // The first detector step sees an envelope of 0: the target is 1 whatever the input.
  const double fourth = engine.computeGain(1.0f, 1.0f);
  EXPECT_EQ(fourth, engine.derived().gainSmoothComplement);
  EXPECT_NEAR(fourth, 0.7508, 1e-4);
  EXPECT_NEAR(engine.computeGain(0, 0), 0.938, 5e-4);
  EXPECT_NEAR(engine.computeGain(0, 0), 0.985, 5e-4);
  double g = 0;
  for (int i = 0; i < 100; ++i) g = engine.computeGain(0, 0);
  EXPECT_EQ(g, 1.0);
  EXPECT_EQ(engine.gainTarget, 1.0);
}

/// The gain target the engine computes for an envelope held at e (envelope and level equal,
/// so the envelope step keeps it, to the last bit or so).
double targetFor(ProbeEngine& engine, double e) {
  engine.envelope = e;
  engine.level = e;
  engine.sampleCounter = 3;
  engine.computeGain(0, 0);
  return engine.gainTarget;
}

TEST(CompressorEngine, KneeAndSlopeAroundMinus20Db) {
  ProbeEngine engine(44100);
  configure(engine, 1.0 / 3.0, 1.0);  // -20 dB, 10:1
  ASSERT_NEAR(engine.derived().slope, 0.9, 1e-6);
  struct Case {
    double envelopeDb;
    double targetDb;
  };
  const Case cases[] = {
      {-10, -9},      // straight part: 0.9 * (-20 - -10)
      {-20, -0.225},  // knee centre: -0.25 * 0.9 * 1 * 1^2
      {-19, -0.9},    // upper knee edge joins the straight part
      {0, -18},
  };
  for (const Case& c : cases)
    EXPECT_NEAR(toDb(targetFor(engine, std::pow(10.0, c.envelopeDb / 20))), c.targetDb, 1e-4);
  // At and below the lower edge the target is exactly 1, with no logarithm taken.
  EXPECT_NEAR(toDb(targetFor(engine, engine.derived().kneeLow)), 0.0, 1e-9);
  EXPECT_EQ(targetFor(engine, engine.derived().kneeLow * 0.999), 1.0);
  EXPECT_EQ(targetFor(engine, 0.0), 1.0);

  engine.setControl(kRatio, 0.0);  // 1:1
  EXPECT_EQ(targetFor(engine, 1.0), 1.0);
  EXPECT_EQ(targetFor(engine, 0.3), 1.0);
}

TEST(CompressorEngine, DetectorTakesTheSignedMaximumOnEveryFourthCall) {
  struct Case {
    float left, right;
    double mode;
    double entry;  // 0.25 * the detector value
  };
  const Case cases[] = {
      {-0.8f, 0.1f, 1.0, 0.25 * 0.1f},        {-0.8f, 0.1f, 0.0, 0.25 * 0.1f * 0.1f},
      {-0.8f, -0.9f, 1.0, 0.25 * 0.8f},       {-0.8f, -0.9f, 0.0, 0.25 * 0.8f * 0.8f},
      {-0.8f, 0.1f, 0.5, 0.25 * 0.1f * 0.1f},  // exactly 0.5 is RMS
      {0.3f, 0.2f, 0.50001, 0.25 * 0.3f},
  };
  for (const Case& c : cases) {
    ProbeEngine engine(44100);
    configure(engine, 0, 0, c.mode);
    for (int i = 0; i < 3; ++i) engine.computeGain(0.9f, 0.9f);  // not detector steps: ignored
    EXPECT_EQ(engine.window->sum, 0.0);
    engine.computeGain(c.left, c.right);
    EXPECT_EQ(engine.window->entries[0], c.entry) << c.left << " " << c.right << " " << c.mode;
    EXPECT_EQ(engine.window->writeIndex, 1);
  }
}

TEST(CompressorEngine, FullScaleReachesHalfAfter64DetectorSteps) {
  for (double mode : {0.0, 1.0}) {
    ProbeEngine engine(44100);
    configure(engine, 0, 0, mode);
    for (int i = 0; i < 252; ++i) engine.computeGain(-1.0f, 1.0f);
    EXPECT_LT(engine.level, 0.5);
    for (int i = 0; i < 4; ++i) engine.computeGain(-1.0f, 1.0f);
    EXPECT_EQ(engine.level, 0.5) << mode;
    EXPECT_EQ(engine.window->writeIndex, 0);
  }
}

TEST(CompressorEngine, WindowSumBelowOneMillionthIsSilence) {
  ProbeEngine engine(44100);
  configure(engine, 0, 0, 0.0);  // RMS: 1e-3 gives 1e-6, weighted 2.5e-7
  for (int i = 0; i < 4; ++i) engine.computeGain(1e-3f, 0);
  EXPECT_EQ(engine.window->sum, 0.0);
  EXPECT_EQ(engine.level, 0.0);
  EXPECT_EQ(engine.window->entries[0], 0.25 * (1e-3f * static_cast<double>(1e-3f)));
}

TEST(CompressorEngine, SampleRateHasAFloorAndReachesCoefficientsOnlyWhenSetAgain) {
  EXPECT_EQ(ProbeEngine(0).sampleRate.load(), 44100.0);
  ProbeEngine engine(44100);
  engine.setSampleRate(22050);
  EXPECT_EQ(engine.sampleRate.load(), 44100.0);
  engine.setSampleRate(-5);
  EXPECT_EQ(engine.sampleRate.load(), 44100.0);

  engine.setControl(kAttack, attackControlFor(10));
  const double at44100 = engine.derived().attackCoef;
  engine.setSampleRate(96000);
  EXPECT_EQ(engine.sampleRate.load(), 96000.0);
  EXPECT_EQ(engine.derived().attackCoef, at44100);
  engine.setControl(kAttack, attackControlFor(10));
  EXPECT_NEAR(engine.derived().attackCoef, std::pow(1000.0, -1.0 / (engine.getControl(kAttack) * 96.0)),
              1e-15);
}

TEST(CompressorEngine, ResetEmptiesTheWindowOnly) {
  ProbeEngine engine(44100);
  configure(engine, 0.5, 0.5, 1.0);
  for (int i = 0; i < 1001; ++i) engine.computeGain(0.5f, 0.25f);  // steady, phase 1001 % 4 = 1
  const double gainBefore = engine.computeGain(0.5f, 0.25f);
  const double steady = engine.level;
  const double envelopeBefore = engine.envelope;
  const uint32_t counterBefore = engine.sampleCounter;

  engine.reset();
  EXPECT_EQ(engine.window->sum, 0.0);
  EXPECT_EQ(engine.window->writeIndex, 0);
  EXPECT_EQ(engine.envelope, envelopeBefore);
  EXPECT_EQ(engine.level, steady);
  EXPECT_EQ(engine.sampleCounter, counterBefore);

  engine.computeGain(0.5f, 0.25f);  // call 1003: not a detector step
  EXPECT_EQ(engine.level, steady);
  engine.computeGain(0.5f, 0.25f);  // call 1004: one fresh entry of 64
  EXPECT_EQ(engine.level, steady / 8);
  for (int i = 0; i < 63 * 4 - 1; ++i) engine.computeGain(0.5f, 0.25f);
  EXPECT_LT(engine.level, steady);
  engine.computeGain(0.5f, 0.25f);
  EXPECT_EQ(engine.level, steady);
  EXPECT_NE(gainBefore, 0.0);
}

TEST(CompressorEngine, NonFiniteInputsEnterTheDetectorAsZero) {
  const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                       -std::numeric_limits<float>::infinity()};
  for (double mode : {0.0, 1.0}) {
    for (float value : bad) {
      // Bad on both sides: exactly as if the detector had seen silence.
      ProbeEngine poisoned(44100), clean(44100), oneSided(44100);
      configure(poisoned, 0.5, 1.0, mode);
      configure(clean, 0.5, 1.0, mode);
      configure(oneSided, 0.5, 1.0, mode);
      for (int i = 0; i < 2000; ++i) {
        const bool burst = i >= 500 && i < 540;
        const float x = 0.5f * std::sin(i * 0.01f);
        ASSERT_EQ(poisoned.computeGain(burst ? value : x, burst ? value : x),
                  clean.computeGain(burst ? 0.0f : x, burst ? 0.0f : x))
            << i << " " << value;
        // Bad on one side, alternating: the state stays finite.
        const float left = burst && i % 2 == 0 ? value : x;
        const float right = burst && i % 2 == 1 ? value : x;
        ASSERT_TRUE(std::isfinite(oneSided.computeGain(left, right))) << i << " " << value;
      }
      EXPECT_TRUE(std::isfinite(oneSided.window->sum));
      EXPECT_TRUE(std::isfinite(oneSided.envelope));
    }
  }
}

TEST(CompressorEngine, ControlValuesWithoutFiniteSettingsAreIgnored) {
  const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    int control;
    double value;
    bool taken;
  };
  const Case cases[] = {
      {kMode, nan, false},      {kMode, inf, false},       {kMode, -2, true},
      {kAttack, inf, false},    {kAttack, 1e30, false},    {kAttack, -1e30, true},      // 0 ms: coefficient 0
      {kRelease, 1e30, false},  {kRelease, 3, true},       {kThreshold, -1e30, false},  // knee edges overflow
      {kThreshold, 1e30, true}, {kThreshold, -inf, false}, {kThreshold, inf, false},
      {kRatio, inf, false},     {kRatio, 1e30, false},     {kRatio, -1e30, false},  // ratio 0, slope -inf
      {kRatio, -inf, false},    {kRatio, -2, true},        {kRatio, 3, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CVeltranCompressor::acceptsControl(c.control, c.value), c.taken) << c.control << " " << c.value;
    ProbeEngine engine(44100);
    configure(engine, 0.25, 0.5);
    const double before = engine.getControl(c.control);
    engine.setControl(c.control, c.value);
    if (!c.taken) {
      EXPECT_EQ(engine.getControl(c.control), before) << c.control << " " << c.value;
    }
    const CompressorSettings& s = engine.derived();
    for (double v : {s.thresholdDb, s.ratio, s.attackMs, s.releaseMs, s.detectorMode, s.gainSmoothCoef,
                     s.gainSmoothComplement, s.kneeLow, s.kneeHigh, s.slope, s.attackCoef, s.releaseCoef})
      EXPECT_TRUE(std::isfinite(v)) << c.control << " " << c.value;
  }
}

TEST(CompressorEngine, UpwardGainBeyondAnyFloatKeepsTheStateFinite) {
  // A ratio control of -8 gives a ratio of 1e-8: a slope of about -1e8, asking for gains far past
  // what a double holds. The state keeps the last target it could hold, and returns to normal
  // gains once the controls do.
  ProbeEngine engine(44100);
  configure(engine, 0.5, -8.0);
  for (int i = 0; i < 20000; ++i) {
    const float x = 0.9f * std::sin(i * 0.01f);
    ASSERT_FALSE(std::isnan(engine.computeGain(x, x))) << i;
    ASSERT_TRUE(std::isfinite(engine.gain) && std::isfinite(engine.gainTarget) &&
                std::isfinite(engine.envelope));
  }
  configure(engine, 0.5, 0.5);
  double g = 0;
  for (int i = 0; i < 44100; ++i) g = engine.computeGain(1e-4f, 1e-4f);
  EXPECT_EQ(g, 1.0);  // below the knee again
}

}  // namespace
