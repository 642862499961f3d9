// The effect core as the formats use it: the one rule for values, what reaches the format's link
// and in which order, the split-block process against the plain one, and the gain reduction in dB.
#include <cmath>
#include <limits>
#include <random>

#include "CoreFixture.h"

namespace {

using namespace core_test;

TEST(EffectCore, TheOneRuleTakesOrRefusesAndShowsWhatWasStored) {
  Core core;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float before = core.effect.getParameter(kThreshold);
  EXPECT_FALSE(core.effect.setParameter(kThreshold, nan));
  EXPECT_FALSE(core.effect.setParameter(9, 0.5f));
  EXPECT_FALSE(core.effect.setParameter(-1, 0.5f));
  EXPECT_FALSE(core.effect.acceptsParameter(kThreshold, nan));
  EXPECT_TRUE(sameBits(core.effect.getParameter(kThreshold), before));
  EXPECT_TRUE(core.link.calls.empty()) << "a refused value reaches no editor";

  // A stepped parameter shows its step, not the position it was given.
  EXPECT_TRUE(core.effect.setParameter(kMeterMode, 0.8f));
  EXPECT_TRUE(core.effect.setParameter(kThreshold, 1.5f));  // outside 0..1, unclamped
  const std::vector<LinkCall> expected = {{LinkCall::show, kMeterMode, 0.5f},
                                          {LinkCall::show, kThreshold, 1.5f}};
  EXPECT_EQ(core.link.calls, expected);
  EXPECT_EQ(core.effect.getRealValue(kThreshold), 90.0f);
  EXPECT_EQ(core.effect.positionOfReal(kThreshold, 15.0f), 0.25f);
  EXPECT_EQ(core.effect.realOfPosition(kThreshold, 0.25f), 15.0f);
}

TEST(EffectCore, ProgramsAreSetAndAutomatedInIndexOrderThenNamed) {
  Core core;
  core.effect.setParameter(kThreshold, 0.5f);
  core.link.calls.clear();
  core.effect.loadFactoryProgram();
  std::vector<LinkCall> expected;
  for (int i = 0; i < kNumParameters; ++i) {
    const float x = core.effect.programStore().getFactoryValues()[i];
    const float shown = core.effect.parameterTable().getNormalized(i);
    expected.push_back({LinkCall::show, i, shown});
    expected.push_back({LinkCall::automate, i, x});
    expected.push_back({LinkCall::show, i, shown});  // set again by the format
  }
  expected.push_back({LinkCall::display, 0, 0});
  expected.push_back({LinkCall::programName, 0, 0});
  EXPECT_EQ(core.link.calls, expected);
  char name[32];
  core.effect.getProgramName(name);
  EXPECT_STREQ(name, "Factory Setting");
}

TEST(EffectCore, TheEditorsGesturesGoToTheLinkAndItsReadoutsComeFromTheMeters) {
  Core core;
  CEditorEffect& editor = core.effect;
  editor.beginParameterEdit(kRatio);
  editor.automateParameter(kRatio, 0.25f);
  editor.endParameterEdit(kRatio);
  editor.displayChanged();
  const std::vector<LinkCall> expected = {{LinkCall::beginEdit, kRatio, 0},
                                          {LinkCall::automate, kRatio, 0.25f},
                                          {LinkCall::show, kRatio, 0.25f},
                                          {LinkCall::endEdit, kRatio, 0},
                                          {LinkCall::display, 0, 0}};
  EXPECT_EQ(core.link.calls, expected);
  EXPECT_EQ(editor.parameterValue(kRatio), 0.25f);

  // The core's own meters, silent: the needle rests at full scale in GR mode, the tubes dark.
  EXPECT_EQ(editor.parameterValue(kNeedleMeterReadout), 0.75f);
  EXPECT_EQ(editor.parameterValue(kLeftTubeReadout), 0.0f);
  // A format whose meters live elsewhere answers for them.
  core.link.remote = true;
  EXPECT_EQ(editor.parameterValue(kLeftTubeReadout), 2.0f);
  EXPECT_EQ(editor.parameterValue(kRatio), 0.25f);
}

struct Signal {
  explicit Signal(int frames) : left(frames), right(frames), outLeft(frames), outRight(frames) {
    std::mt19937 random(19);
    std::normal_distribution<float> noise(0.0f, 0.3f);
    for (int i = 0; i < frames; ++i) {
      const float burst = (i / 700) % 2 ? 1.0f : 0.05f;
      left[i] = burst * noise(random);
      right[i] = burst * noise(random);
    }
  }
  const float* in[2] = {nullptr, nullptr};
  float* out[2] = {nullptr, nullptr};
  const float* const* inputs(int at) {
    in[0] = left.data() + at;
    in[1] = right.data() + at;
    return in;
  }
  float* const* outputs(int at) {
    out[0] = outLeft.data() + at;
    out[1] = outRight.data() + at;
    return out;
  }
  std::vector<float> left, right, outLeft, outRight;
};

void expectSameRender(const Signal& a, const Signal& b, const Core& ca, const Core& cb) {
  EXPECT_EQ(0, std::memcmp(a.outLeft.data(), b.outLeft.data(), a.outLeft.size() * sizeof(float)));
  EXPECT_EQ(0, std::memcmp(a.outRight.data(), b.outRight.data(), a.outRight.size() * sizeof(float)));
  const MeterLevels ma = ca.effect.meters(), mb = cb.effect.meters();
  EXPECT_EQ(0, std::memcmp(&ma, &mb, sizeof ma));
}

TEST(SplitProcess, ABlockWithoutChangesRendersAsTheWholeBlock) {
  Core split, whole;
  Signal a(4096), b(4096);
  for (int at = 0; at < 4096; at += 512) {
    split.effect.process(a.inputs(at), a.outputs(at), 512, nullptr, 0);
    whole.effect.process(b.inputs(at), b.outputs(at), 512);
  }
  expectSameRender(a, b, split, whole);
}

// Each change lands at its frame: the same as the blocks between them processed alone with the
// changes set in between, the way a VST 2.4 host would do it. Offsets behind the block's position
// apply where it stands, offsets past its end after its last frame.
TEST(SplitProcess, ChangesLandAtTheirFrames) {
  const ParameterChange changes[] = {
      {0, kThreshold, 0.5f}, {100, kRatio, 0.8f},  {100, kMode, 1.0f},      {333, kAttack, 0.1f},
      {200, kMakeup, 0.7f},  {511, kBypass, 1.0f}, {900, kThreshold, 0.2f}, {901, kRatio, 0.9f},
  };
  Core split, stepwise;
  Signal a(1536), b(1536);
  split.effect.process(a.inputs(0), a.outputs(0), 512, changes, 8);
  split.effect.process(a.inputs(512), a.outputs(512), 1024, nullptr, 0);

  auto run = [&](int from, int to) { stepwise.effect.process(b.inputs(from), b.outputs(from), to - from); };
  stepwise.effect.setParameter(kThreshold, 0.5f);
  run(0, 100);
  stepwise.effect.setParameter(kRatio, 0.8f);
  stepwise.effect.setParameter(kMode, 1.0f);
  run(100, 333);
  stepwise.effect.setParameter(kAttack, 0.1f);
  stepwise.effect.setParameter(kMakeup, 0.7f);  // behind 333: at 333
  run(333, 511);
  stepwise.effect.setParameter(kBypass, 1.0f);
  run(511, 512);
  stepwise.effect.setParameter(kThreshold, 0.2f);  // past the end: after it
  stepwise.effect.setParameter(kRatio, 0.9f);
  run(512, 1536);
  expectSameRender(a, b, split, stepwise);
  EXPECT_EQ(split.effect.getParameter(kRatio), 0.9f);
}

TEST(SplitProcess, RefusedChangesChangeNothing) {
  Core split, plain;
  Signal a(1024), b(1024);
  const ParameterChange changes[] = {{10, kRatio, std::numeric_limits<float>::quiet_NaN()}, {20, 12, 0.5f}};
  split.effect.process(a.inputs(0), a.outputs(0), 1024, changes, 2);
  plain.effect.process(b.inputs(0), b.outputs(0), 1024);
  expectSameRender(a, b, split, plain);
}

TEST(EffectCore, GainReductionReadsTheFollowerInDecibels) {
  struct Case {
    float follower, db;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {0.0f, 0.0f},
      {-0.25f, 0.0f},
      {nan, 0.0f},  // none, or nothing to read
      {0.5f, 6.0206f},
      {0.9f, 20.0f},  // 1 - gain
      {0.9999999f, hostparams::kMaxGainReductionDb},
      {1.0f, hostparams::kMaxGainReductionDb},
      {2.0f, hostparams::kMaxGainReductionDb},
  };
  for (const Case& c : cases) {
    MeterLevels levels{};
    levels.gainReduction = c.follower;
    EXPECT_NEAR(CVeltranEffect::gainReductionDbOf(levels), c.db, 1e-3) << "follower " << c.follower;
  }
}

/// The key control's rule: any finite position, stored as 1 from 0.5 up and shown as stored;
/// non-finite ones refused and shown nowhere. Its texts follow.
TEST(KeyControl, TakesFinitePositionsAsInternalOrExternal) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    float position;
    bool taken;
    float stored;  // after starting at 0
  } cases[] = {{0.0f, true, 0.0f},
               {0.49999997f, true, 0.0f},
               {0.5f, true, 1.0f},
               {1.0f, true, 1.0f},
               {7.0f, true, 1.0f},
               {-2.0f, true, 0.0f},
               {-0.0f, true, 0.0f},
               {1e30f, true, 1.0f},
               {inf, false, 0.0f},
               {-inf, false, 0.0f},
               {std::numeric_limits<float>::quiet_NaN(), false, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.position);
    KeyedCore core;
    EXPECT_EQ(core.effect.acceptsParameter(kKeyControlIndex, c.position), c.taken);
    EXPECT_EQ(core.effect.setParameter(kKeyControlIndex, c.position), c.taken);
    EXPECT_TRUE(sameBits(core.effect.getParameter(kKeyControlIndex), c.stored));
    const std::vector<LinkCall> shown = {{LinkCall::show, kKeyControlIndex, c.stored}};
    EXPECT_EQ(core.link.calls, c.taken ? shown : std::vector<LinkCall>{});
    char name[32] = "", label[32] = "x", display[32] = "";
    core.effect.getParameterName(kKeyControlIndex, name);
    core.effect.getParameterLabel(kKeyControlIndex, label);
    core.effect.getParameterDisplay(kKeyControlIndex, display);
    EXPECT_STREQ(name, "Key");
    EXPECT_STREQ(label, "");
    EXPECT_STREQ(display, c.stored == 1.0f ? "External" : "Internal");
  }

  // Without the key input, index 9 is what it always was: refused, no texts, position 0.
  Core plain;
  EXPECT_FALSE(plain.effect.setParameter(kKeyControlIndex, 1.0f));
  EXPECT_FALSE(plain.effect.acceptsParameter(kKeyControlIndex, 1.0f));
  EXPECT_EQ(plain.effect.getParameter(kKeyControlIndex), 0.0f);
  EXPECT_EQ(plain.effect.getParameter(kKeyRoutedReadout), 0.0f);
  char untouched[32] = "untouched";
  plain.effect.getParameterName(kKeyControlIndex, untouched);
  EXPECT_STREQ(untouched, "untouched");
  EXPECT_FALSE(plain.effect.hasKeyControl());
  plain.effect.keyStatusText(untouched);
  EXPECT_STREQ(untouched, "");
  EXPECT_TRUE(plain.link.calls.empty());
}

/// The key's path through the split-block process: External with a key routed renders what the
/// processor renders with that key, Internal (or no key routed) what it renders without one, and
/// a change of Key inside a block lands at its frame.
TEST(KeyControl, TheDetectorListensToTheKeyFromTheChangesFrame) {
  Signal main(2048), key(2048), quiet(2048);
  for (int i = 0; i < 2048; ++i) {
    main.left[i] *= 0.05f;
    main.right[i] *= 0.05f;
  }
  const float* keyChannels[2] = {key.left.data(), key.right.data()};
  const float* const noChannel[2] = {key.left.data(), nullptr};

  // The reference: the processor itself, the key given for frames 300 to 1500 only.
  Core reference;
  Signal expected = main;
  auto run = [&](int from, int to, bool keyed) {
    const float* k[2] = {key.left.data() + from, key.right.data() + from};
    CVeltranMeteredProcessor& audio = const_cast<CVeltranMeteredProcessor&>(reference.effect.audioPath());
    if (keyed)
      audio.process(expected.inputs(from), k, expected.outputs(from), to - from);
    else
      audio.process(expected.inputs(from), expected.outputs(from), to - from);
  };
  run(0, 300, false);
  run(300, 1024, true);
  run(1024, 1500, true);
  run(1500, 2048, false);

  KeyedCore split;
  const ParameterChange on[] = {{300, kKeyControlIndex, 0.9f}};
  const ParameterChange off[] = {{476, kKeyControlIndex, 0.1f}};
  split.effect.process(main.inputs(0), keyChannels, main.outputs(0), 1024, on, 1);
  const float* keyLater[2] = {key.left.data() + 1024, key.right.data() + 1024};
  split.effect.process(main.inputs(1024), keyLater, main.outputs(1024), 1024, off, 1);
  expectSameRender(main, expected, split, reference);
  EXPECT_TRUE(split.effect.keyRouted());

  // External without a key routed (none, or a channel missing): the detector stays on the
  // inputs, and the core says so.
  for (const float* const* missing : {static_cast<const float* const*>(nullptr), noChannel}) {
    KeyedCore unrouted;
    Core internal;
    Signal a = quiet, b = quiet;
    unrouted.effect.setParameter(kKeyControlIndex, 1.0f);
    unrouted.effect.process(a.inputs(0), missing, a.outputs(0), 2048, nullptr, 0);
    internal.effect.process(b.inputs(0), b.outputs(0), 2048);
    expectSameRender(a, b, unrouted, internal);
    EXPECT_FALSE(unrouted.effect.keyRouted());
    EXPECT_EQ(unrouted.effect.getParameter(kKeyRoutedReadout), 0.0f);
  }
}

/// The status line's text for each state of Key and of the routing, this core's own or answered
/// by the link (a UI apart from its plug-in).
TEST(KeyControl, StatusTextNamesAMissingKey) {
  const struct {
    float key;
    bool routed;         // the core's own last block
    float remoteRouted;  // the link's read-out; negative for none
    const char* text;
  } cases[] = {
      {0.0f, true, -1.0f, "Key : Internal"},
      {0.0f, false, -1.0f, "Key : Internal"},
      {1.0f, true, -1.0f, "Key : External"},
      {1.0f, false, -1.0f, "Key : External (no signal routed)"},
      {1.0f, true, 0.0f, "Key : External (no signal routed)"},
      {1.0f, false, 1.0f, "Key : External"},
      {0.0f, false, 0.0f, "Key : Internal"},
  };
  for (const auto& c : cases) {
    KeyedCore core;
    core.effect.setParameter(kKeyControlIndex, c.key);
    core.link.remoteKeyRouted = c.remoteRouted;
    std::vector<float> silence(64);
    const float* channels[2] = {silence.data(), silence.data()};
    float* outs[2] = {silence.data(), silence.data()};
    core.effect.process(channels, c.routed ? channels : nullptr, outs, 64, nullptr, 0);
    EXPECT_EQ(core.effect.getParameter(kKeyRoutedReadout), c.routed ? 1.0f : 0.0f);
    char text[256];
    core.effect.keyStatusText(text);
    EXPECT_STREQ(text, c.text) << c.key << " " << c.routed << " " << c.remoteRouted;
    EXPECT_TRUE(core.effect.hasKeyControl());
  }
}

}  // namespace
