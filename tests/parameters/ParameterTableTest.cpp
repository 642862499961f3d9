#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "parameters/CVeltranParameterTable.h"
#include "parameters/ParameterCurves.h"

namespace {

struct CurveCase {
  const char* what;
  curves::Range range;
  float position;
  float real;
};

// Published points of the curves, with the range each parameter uses.
const CurveCase kForwardCases[] = {
    {"bypass 0.0", {2, 0, 1, 0}, 0.0f, 0},
    {"bypass 0.5", {2, 0, 1, 0}, 0.5f, 0},
    {"bypass 0.9989", {2, 0, 1, 0}, 0.9989f, 0},
    {"bypass 0.999", {2, 0, 1, 0}, 0.999f, 1},
    {"bypass 1.0", {2, 0, 1, 0}, 1.0f, 1},
    {"meter mode 0.0", {2, 1, 3, 0}, 0.0f, 1},
    {"meter mode 0.4994", {2, 1, 3, 0}, 0.4994f, 1},
    {"meter mode 0.5", {2, 1, 3, 0}, 0.5f, 2},
    {"meter mode 0.9994", {2, 1, 3, 0}, 0.9994f, 2},
    {"meter mode 1.0", {2, 1, 3, 0}, 1.0f, 3},
    {"stepped -20..20 at 0.3", {2, -20, 20, 0}, 0.3f, -8},
    {"stepped -20..20 at 0.7", {2, -20, 20, 0}, 0.7f, 8},
    {"makeup 0.0", {1, -20, 20, 0}, 0.0f, -20},
    {"makeup 0.5", {1, -20, 20, 0}, 0.5f, 0},
    {"makeup 1.0", {1, -20, 20, 0}, 1.0f, 20},
    {"attack 0.0", {8, 1, 1000, 0}, 0.0f, 1},
    {"attack 1.0", {8, 1, 1000, 0}, 1.0f, 1000},
    {"release 0.0", {8, 50, 5000, 0}, 0.0f, 50},
    {"release 1.0", {8, 50, 5000, 0}, 1.0f, 5000},
    {"ratio 0.1", {1, 1, 11, 0}, 0.1f, 2},
    {"ratio 1.0", {1, 1, 11, 0}, 1.0f, 11},
    {"power 2.5", {6, 1, 1000, 2.5f}, 0.25f, 32.21875f},
    {"exponential 1..1000", {7, 1, 1000, 0}, 0.5f, 31.622776f},
    {"logarithmic 1..1000", {8, 1, 1000, 0}, 0.5f, 31.622776f},
};

TEST(ParameterCurves, ForwardPoints) {
  for (const CurveCase& c : kForwardCases)
    EXPECT_FLOAT_EQ(curves::forward(c.range, c.position), c.real) << c.what;
}

TEST(ParameterCurves, InversePoints) {
  EXPECT_FLOAT_EQ(curves::inverse({8, 1, 1000, 0}, 50), 0.5663233f);
  EXPECT_FLOAT_EQ(curves::inverse({8, 50, 5000, 0}, 200), 0.30103f);
  EXPECT_FLOAT_EQ(curves::inverse({6, 1, 1000, 2.5f}, 32.21875f), 0.25f);
  EXPECT_FLOAT_EQ(curves::inverse({7, 5, 100, 0}, 28.75f), 0.7030194f);
  EXPECT_EQ(curves::inverse({0, 0, 1, 0}, 0.7f), 0.0f);
  EXPECT_EQ(curves::forward({9, 0, 1, 0}, 0.7f), 0.0f);
}

TEST(ParameterCurves, RoundTripWithinFloatRounding) {
  const curves::Range ranges[] = {{1, -20, 20, 0},    {3, 0, 10, 0},   {4, 0, 10, 0},   {5, 0, 10, 0},
                                  {6, 1, 1000, 2.5f}, {7, 1, 1000, 0}, {8, 50, 5000, 0}};
  for (const curves::Range& r : ranges)
    for (float x = 0.05f; x < 1.0f; x += 0.1f)
      EXPECT_NEAR(curves::inverse(r, curves::forward(r, x)), x, 2e-6f) << "curve " << r.curve << " at " << x;
}

TEST(ParameterCurves, NoClamping) {
  EXPECT_FLOAT_EQ(curves::forward({1, -20, 20, 0}, 1.5f), 40.0f);
  EXPECT_TRUE(std::isnan(curves::forward({3, 0, 1, 0}, -0.5f)));
  EXPECT_TRUE(std::isnan(curves::inverse({8, 1, 1000, 0}, -5.0f)));
}

/// The table with the nine definitions, and the audio path it configures, as the effect has them.
struct DefinedTable {
  DefinedTable() {
    table.defineAll();
    table.configure(audio);
  }
  bool setParameter(int index, float x) { return table.set(index, x, audio); }
  float getParameter(int index) const { return table.get(index, audio); }

  CVeltranParameterTable table;
  CVeltranMeteredProcessor audio{44100.0f};
};

class EffectParameters : public ::testing::Test {
protected:
  std::string display(int index) {
    char text[256] = "untouched";
    effect.table.getParameterDisplay(index, text);
    return text;
  }
  std::string label(int index) {
    char text[256] = "untouched";
    effect.table.getParameterLabel(index, text);
    return text;
  }
  std::string name(int index) {
    char text[256] = "untouched";
    effect.table.getParameterName(index, text);
    return text;
  }
  DefinedTable effect;
};

TEST_F(EffectParameters, DefaultsNamesLabelsAndTexts) {
  struct Row {
    const char* name;
    const char* label;
    const char* text;
    float position;
  };
  const Row rows[kNumParameters] = {
      {"Internal Use", "", "Off", 0.0f},    {"Bypass", "", "Off", 0.0f},
      {"Threshold", "dB", "0.00", 0.0f},    {"Ratio", "", "2.0:1", 0.1f},
      {"Attack", "ms", "50.0", 0.5663233f}, {"Release", "ms", "200.0", 0.30103f},
      {"Makeup", "dB", "0.00", 0.5f},       {"Mode", "", "Off", 0.0f},
      {"Meter Mode", "", "GR", 1.0f},
  };
  for (int i = 0; i < kNumParameters; ++i) {
    EXPECT_EQ(name(i), rows[i].name) << i;
    EXPECT_EQ(label(i), rows[i].label) << i;
    EXPECT_EQ(display(i), rows[i].text) << i;
    EXPECT_FLOAT_EQ(effect.getParameter(i), rows[i].position) << i;
  }
}

TEST_F(EffectParameters, DisplayTextsAcrossTheRange) {
  struct Row {
    int index;
    float position;
    const char* text;
  };
  const Row rows[] = {
      {1, 1.0f, "On"},     {2, 1.0f / 3.0f, "20.00"}, {3, 1.0f, "11.0:1"}, {4, 0.0f, "1.0"},
      {4, 1.0f, "1000.0"}, {5, 1.0f, "5000.0"},       {6, 0.0f, "-20.00"}, {7, 1.0f, "On"},
      {8, 0.5f, "OUT"},    {8, 0.0f, "IN"},
  };
  for (const Row& r : rows) {
    effect.setParameter(r.index, r.position);
    EXPECT_EQ(display(r.index), r.text) << r.index << " at " << r.position;
  }
}

TEST_F(EffectParameters, OutOfRangeIndicesChangeNothingAndLeaveBuffersUntouched) {
  const float before = effect.audio.getMakeupGain();
  EXPECT_FALSE(effect.setParameter(9, 0.5f));
  EXPECT_FALSE(effect.setParameter(-1, 0.5f));
  EXPECT_EQ(effect.audio.getMakeupGain(), before);
  EXPECT_EQ(effect.getParameter(9), 0.0f);
  EXPECT_EQ(effect.getParameter(14), 0.0f);
  EXPECT_EQ(effect.getParameter(-1), 0.0f);
  for (int index : {-1, 9, 12}) {
    EXPECT_EQ(display(index), "untouched");
    EXPECT_EQ(label(index), "untouched");
    EXPECT_EQ(name(index), "untouched");
  }
}

TEST_F(EffectParameters, NaNPositionsChangeNothing) {
  effect.setParameter(kAttack, 0.25f);
  for (int index = 0; index < kNumParameters; ++index) {
    const float before = effect.getParameter(index);
    effect.setParameter(index, std::nanf(""));
    EXPECT_EQ(effect.getParameter(index), before) << index;
  }
  EXPECT_EQ(display(kAttack), "5.6");
}

TEST_F(EffectParameters, SteppedAndInertParametersReadBackTheirStep) {
  effect.setParameter(kBypass, 0.7f);
  EXPECT_EQ(effect.getParameter(kBypass), 0.0f);
  EXPECT_EQ(effect.audio.getBypass(), 0.0f);
  effect.setParameter(kBypass, 0.9995f);
  EXPECT_EQ(effect.audio.getBypass(), 1.0f);
  EXPECT_TRUE(effect.setParameter(kInternalUse, 0.7f));  // taken, and the path reconfigured
  EXPECT_EQ(effect.table.getRecord(kInternalUse).value, 0.0f);
  EXPECT_EQ(effect.getParameter(kInternalUse), 0.0f);
}

TEST_F(EffectParameters, MakeupGainFollowsTheMakeupParameter) {
  effect.setParameter(kMakeup, 1.0f);
  EXPECT_EQ(effect.audio.getMakeupGain(), 10.0f);
  effect.setParameter(kMakeup, 0.0f);
  EXPECT_FLOAT_EQ(effect.audio.getMakeupGain(), 0.1f);
  effect.setParameter(kMakeup, 0.5f);
  EXPECT_EQ(effect.audio.getMakeupGain(), 1.0f);
}

TEST_F(EffectParameters, MappingQueriesOfTheTable) {
  EXPECT_EQ(effect.table.getParameterMin(kRelease), 50.0f);
  EXPECT_EQ(effect.table.getParameterMax(kRelease), 5000.0f);
  EXPECT_EQ(effect.table.getParameterUnit(kAttack), 24);
  EXPECT_EQ(effect.table.getParameterMin(9), 0.0f);
  EXPECT_EQ(effect.table.getParameterUnit(-3), 0);
  EXPECT_TRUE(effect.table.isParameterLogarithmic(kAttack));
  EXPECT_FALSE(effect.table.isParameterLogarithmic(kRatio));
  EXPECT_FLOAT_EQ(effect.table.toReal(kAttack, 1.0f), 1000.0f);
  EXPECT_FLOAT_EQ(effect.table.toNormalized(kMakeup, 0.0f), 0.5f);
  EXPECT_EQ(effect.table.toReal(kInternalUse, 0.5f), 0.0f);
}

TEST_F(EffectParameters, EachRowReachesItsTargetInTheAudioPath) {
  // Threshold 20 dB, ratio 10:1 (control 1), peak detection, attack 10 ms, release 100 ms.
  effect.setParameter(kThreshold, 1.0f / 3.0f);
  effect.setParameter(kRatio, 1.0f);
  effect.setParameter(kMode, 1.0f);
  effect.setParameter(kAttack, 1.0f / 3.0f);
  effect.setParameter(kRelease, 0.150515f);
  CVeltranCompressor& engine = effect.audio.compressor;
  EXPECT_FLOAT_EQ(static_cast<float>(engine.getControl(CVeltranCompressor::kThreshold)), -20.0f);
  EXPECT_FLOAT_EQ(static_cast<float>(engine.getControl(CVeltranCompressor::kRatio)), 10.0f);
  EXPECT_EQ(engine.getControl(CVeltranCompressor::kMode), 1.0);
  EXPECT_NEAR(engine.getControl(CVeltranCompressor::kAttack), 10.0, 1e-3);
  EXPECT_NEAR(engine.getControl(CVeltranCompressor::kRelease), 100.0, 1e-2);
  effect.setParameter(kMeterMode, 0.5f);
  EXPECT_EQ(effect.getParameter(kNeedleMeterReadout), effect.audio.needleReadout(0.5f, 0.0f));
}

/// Positions that no setting can take, because they or the position they would read back are
/// not finite: set changes nothing at all.
TEST_F(EffectParameters, PositionsThatWouldNotReadBackFiniteChangeNothing) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    int index;
    float position;
  };
  const Case refused[] = {
      {kThreshold, -inf},
      {kThreshold, inf},
      {kRatio, inf},
      {kRatio, -inf},
      {kAttack, inf},
      {kAttack, 1e30f} /* 1000^1e30 ms */,
      {kAttack, -1e30f} /* reads back -inf */,
      {kRelease, 1e30f},
      {kMakeup, inf},
      {kMakeup, -inf},
      {kMode, inf},
      {kMode, -inf},
      {kBypass, inf},
      {kBypass, std::nanf("")},
      {kMeterMode, -inf},
      {kInternalUse, inf},
  };
  for (const Case& c : refused) {
    DefinedTable t;
    t.setParameter(kThreshold, 0.25f);
    const float before[] = {t.getParameter(c.index), t.audio.getMakeupGain(), t.audio.getBypass(),
                            static_cast<float>(t.audio.compressor.getControl(CVeltranCompressor::kRatio))};
    EXPECT_FALSE(t.table.accepts(c.index, c.position)) << c.index << " " << c.position;
    EXPECT_FALSE(acceptsPosition(c.index, c.position)) << c.index << " " << c.position;
    EXPECT_FALSE(t.setParameter(c.index, c.position)) << c.index << " " << c.position;
    const float after[] = {t.getParameter(c.index), t.audio.getMakeupGain(), t.audio.getBypass(),
                           static_cast<float>(t.audio.compressor.getControl(CVeltranCompressor::kRatio))};
    EXPECT_EQ(std::memcmp(before, after, sizeof before), 0) << c.index << " " << c.position;
  }
  EXPECT_FALSE(acceptsPosition(9, 0.5f));
}

/// A finite position outside 0..1 is stored and read back as it is, and the audio path gets the
/// nearest setting the parameter has: the position clamped to 0..1.
TEST_F(EffectParameters, PositionsOutsideTheRangeReachTheAudioPathClamped) {
  using C = CVeltranCompressor;
  const struct {
    int index;
    float position;
    int control;     // the engine control it reaches, or -1 for the bypass, -2 for the makeup
    double reached;  // in the engine's units (ratio, dB, ms), or the bypass value, the linear gain
  } cases[] = {
      {kRatio, -2.0f, C::kRatio, 1.0},
      {kRatio, 1e30f, C::kRatio, 10.0},
      {kThreshold, 3.0f, C::kThreshold, -60},
      {kThreshold, -1e30f, C::kThreshold, 0},
      {kAttack, 2.0f, C::kAttack, 1000},
      {kRelease, -1.0f, C::kRelease, 50},
      {kMode, 5.0f, C::kMode, 1},
      {kMakeup, 10.0f, -2, 10},
      {kMakeup, -1e30f, -2, 0.1},
      {kBypass, 1e30f, -1, 1},
      {kBypass, -3.0f, -1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.index << " at " << c.position);
    DefinedTable t;
    EXPECT_TRUE(t.table.accepts(c.index, c.position));
    EXPECT_TRUE(t.setParameter(c.index, c.position));
    EXPECT_FLOAT_EQ(t.getParameter(c.index), c.position);
    const double reached = c.control == -1   ? t.audio.getBypass()
                           : c.control == -2 ? t.audio.getMakeupGain()
                                             : t.audio.compressor.getControl(c.control);
    EXPECT_NEAR(reached, c.reached, 1e-5 * std::fabs(c.reached));
  }
  // The needle shows the meter mode and the bypass as the audio path has them: Meter Mode 4 (no
  // such mode) as GR, a bypass below 0 as processing (the needle at rest at 0.75).
  DefinedTable t;
  t.setParameter(kMeterMode, 1.5f);
  t.setParameter(kBypass, -3.0f);
  EXPECT_EQ(t.getParameter(kNeedleMeterReadout), 0.75f);
}

}  // namespace
