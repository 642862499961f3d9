// Parameter changes in both directions: the user's hand on a control reaching the host, the
// host's changes moving the controls and the status line, and the meters following the levels.
#include <cmath>
#include <cstdio>

#include "EditorFixture.h"

namespace {

using namespace editortest;

TEST_F(EditorTest, KnobDragReachesTheHostAsOneAutomatedGesture) {
  openEditor();
  const float start = editor->thresholdKnob->getValue();
  host.calls.clear();
  window->drag(263, 120, 263, 100);  // 20 pixels up: a tenth of the range
  const float dragged = editor->thresholdKnob->getValue();
  EXPECT_NEAR(dragged, std::fmin(start + 0.1f, 1.0f), 1e-5f);

  const std::vector<HostCall> automated = host.callsOf(audioMasterAutomate);
  ASSERT_FALSE(automated.empty());
  for (const HostCall& call : automated) EXPECT_EQ(call.index, kThreshold);
  EXPECT_FLOAT_EQ(automated.back().opt, dragged);
  EXPECT_FLOAT_EQ(effect->getParameter(kThreshold), dragged);
  // beginEdit first and endEdit last, both for the knob's parameter.
  ASSERT_GE(host.calls.size(), 3u);
  EXPECT_EQ(host.calls.front().opcode, audioMasterBeginEdit);
  EXPECT_EQ(host.calls.front().index, kThreshold);
  EXPECT_EQ(host.calls.back().opcode, audioMasterEndEdit);
  // The drag's own idles have already moved the status line to the knob.
  EXPECT_EQ(editor->statusIndex, kThreshold);
  char expected[64];
  std::snprintf(expected, sizeof expected, "Threshold : %.1f dB", dragged * -60.0 + 0.0);
  EXPECT_EQ(statusText(), expected);
}

TEST_F(EditorTest, WheelAndShiftDragOnAKnobReachTheHostAsGesturesAndTheRestIgnoreTheWheel) {
  effect->setParameter(kThreshold, 0.5f);
  openEditor();
  const struct {
    const char* hand;
    float notches;  // 0: a Shift drag of 20 pixels up instead
    int modifiers;
    float change;
  } hands[] = {{"wheel up", 1.0f, 0, 0.01f},
               {"wheel down with Shift", -1.0f, kWindowShift, -0.001f},
               {"Shift drag", 0.0f, kWindowShift, 0.01f}};
  for (const auto& hand : hands) {
    SCOPED_TRACE(hand.hand);
    const float start = effect->getParameter(kThreshold);
    host.calls.clear();
    if (hand.notches != 0.0f)
      EXPECT_TRUE(window->wheel(263, 100, hand.notches, hand.modifiers));
    else
      window->drag(263, 120, 263, 100, kWindowLeftButton | hand.modifiers);
    EXPECT_NEAR(effect->getParameter(kThreshold), start + hand.change, 1e-5f);
    ASSERT_GE(host.calls.size(), 3u);
    EXPECT_EQ(host.calls.front().opcode, audioMasterBeginEdit);
    EXPECT_EQ(host.calls.front().index, kThreshold);
    EXPECT_EQ(host.calls.back().opcode, audioMasterEndEdit);
    const std::vector<HostCall> automated = host.callsOf(audioMasterAutomate);
    ASSERT_FALSE(automated.empty());
    EXPECT_FLOAT_EQ(automated.back().opt, effect->getParameter(kThreshold));
  }
  editor->idle();
  EXPECT_EQ(editor->statusIndex, kThreshold);

  // Switches, arrows, menus, the status line and the meters: the wheel goes on to the host.
  const float before[] = {effect->getParameter(kBypass), effect->getParameter(kMode),
                          effect->getParameter(kMeterMode)};
  host.calls.clear();
  const struct {
    const char* name;
    int x, y;
  } places[] = {{"bypassButton", 580, 134},  {"modeButton", 320, 250}, {"meterSwitch", 110, 245},
                {"saveMenu", 200, 14},       {"presetMenu", 300, 14},  {"makerMenu", 455, 14},
                {"previousButton", 233, 15}, {"nextButton", 427, 15},  {"statusDisplay", 550, 15},
                {"needleMeter", 110, 150},   {"leftTube", 550, 80}};
  for (const auto& place : places) {
    SCOPED_TRACE(place.name);
    EXPECT_FALSE(window->wheel(place.x, place.y, 1.0f));
    EXPECT_FALSE(window->wheel(place.x, place.y, -1.0f, kWindowShift));
  }
  EXPECT_TRUE(host.calls.empty());
  EXPECT_TRUE(window->menus().empty());
  EXPECT_EQ(effect->getParameter(kBypass), before[0]);
  EXPECT_EQ(effect->getParameter(kMode), before[1]);
  EXPECT_EQ(effect->getParameter(kMeterMode), before[2]);
}

TEST_F(EditorTest, SwitchClicksSetTheirParametersThroughTheHost) {
  effect->setParameter(kBypass, 0.0f);
  effect->setParameter(kMeterMode, 0.5f);  // OUT, so both clicks below change it
  openEditor();
  const struct {
    int x, y;
    int parameter;
    float value;
  } clicks[] = {
      {560, 130, kBypass, 1.0f},  // bypass toggles on
      {320, 250, kMode, 1.0f - effect->getParameter(kMode)},
      {150, 245, kMeterMode, 1.0f},  // third of three columns: GR
      {70, 245, kMeterMode, 0.0f},   // first: IN
  };
  for (const auto& click : clicks) {
    SCOPED_TRACE(click.parameter);
    host.calls.clear();
    window->click(click.x, click.y);
    EXPECT_FLOAT_EQ(effect->getParameter(click.parameter), click.value);
    ASSERT_EQ(host.count(audioMasterAutomate), 1);
    EXPECT_EQ(host.callsOf(audioMasterAutomate)[0].index, click.parameter);
  }
}

TEST_F(EditorTest, HostChangeMovesItsControlAndTheStatusLineAtTheNextIdle) {
  openEditor();
  editor->idle();
  effect->setParameter(kThreshold, 1.0f);
  effect->setParameter(kRatio, 1.0f);
  editor->idle();
  EXPECT_FLOAT_EQ(editor->thresholdKnob->getValue(), 1.0f);
  EXPECT_FLOAT_EQ(editor->ratioKnob->getValue(), 1.0f);
  EXPECT_EQ(shownStripFrame(frame(), editor->thresholdKnob->getViewSize(), 10002, 65), 64);
  EXPECT_EQ(statusText(), "Ratio : Inf.");

  // The status line's pixels change with its text.
  const CRect status(485, 5, 660, 26);
  auto statusPixels = [&] {
    std::vector<std::uint32_t> p;
    for (int y = status.top; y < status.bottom; ++y)
      for (int x = status.left; x < status.right; ++x) p.push_back(window->shownPixel(x, y));
    return p;
  };
  const std::vector<std::uint32_t> ratioShown = statusPixels();
  effect->setParameter(kMeterMode, 0.5f);
  editor->idle();
  EXPECT_EQ(statusText(), "Meters : OUT");
  EXPECT_NE(statusPixels(), ratioShown);

  // Parameter 0 has no text: the status line shows the bare background.
  effect->setParameter(kInternalUse, 0.3f);
  editor->idle();
  EXPECT_EQ(editor->statusIndex, 0);
  EXPECT_EQ(statusText(), "");
  for (int y = status.top; y < status.bottom; ++y)
    for (int x = status.left; x < status.right; ++x)
      ASSERT_EQ(window->shownPixel(x, y), editor->background->getPixels().at(x, y)) << x << "," << y;
}

TEST_F(EditorTest, ProgramAppliedSetsEveryParameterSoTheStatusLineEndsOnMeterMode) {
  openEditor();
  effect->loadFactoryProgram();
  editor->idle();
  EXPECT_EQ(editor->statusIndex, kMeterMode);
  for (int i = 1; i < kNumParameters; ++i)
    EXPECT_EQ(host.callsOf(audioMasterAutomate)[static_cast<size_t>(i)].index, i);
}

TEST_F(EditorTest, OnOpeningTheStatusLineShowsItsParameterWithTheCurrentValue) {
  effect->setParameter(kBypass, 1.0f);  // window closed: not shown
  openEditor();
  editor->idle();
  EXPECT_EQ(statusText(), "Bypass : On");
  // The status line names the threshold; the host moves it while the window is closed.
  effect->setParameter(kThreshold, 0.1f);
  editor->idle();
  EXPECT_EQ(statusText(), "Threshold : -6.0 dB");
  editor->close();
  effect->setParameter(kThreshold, 0.2f);
  openEditor();
  editor->idle();
  EXPECT_EQ(statusText(), "Threshold : -12.0 dB");
}

/// The real effect, with the meter read-outs (15 to 17) set by the test.
struct ReadoutLink : CEditorEffect {
  explicit ReadoutLink(CHalvoVST& effect) : effect(effect) {}
  void automateParameter(int index, float value) override { effect.core().automateParameter(index, value); }
  float parameterValue(int index) override {
    if (index == kNeedleMeterReadout) return needle;
    if (index == kLeftTubeReadout || index == kRightTubeReadout) return tube;
    return effect.core().parameterValue(index);
  }
  void beginParameterEdit(int index) override { effect.core().beginParameterEdit(index); }
  void endParameterEdit(int index) override { effect.core().endParameterEdit(index); }
  CVeltranProgramStore& programStore() override { return effect.core().programStore(); }
  void displayChanged() override { effect.core().displayChanged(); }

  CHalvoVST& effect;
  float needle = 0, tube = 0;
};

TEST_F(EditorTest, MetersShowTheReadoutsOneIdleAfterReadingThem) {
  const struct {
    float needle, tube;
  } cases[] = {{0.75f, 1.0f},
               {0.75f * std::pow(0.25f, 0.54f), 0.0f},
               {0.75f, std::pow(0.5f, 0.485f)},
               {1.3f, 2.0f} /* hot signals clamp to the last frame */,
               {-0.2f, 0.05f}};
  ReadoutLink link(*effect);
  CHalvoEditor meters(nullptr, link);
  ASSERT_TRUE(meters.open(nullptr));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.needle);
    link.needle = c.needle;
    link.tube = c.tube;
    meters.idle();  // reads the levels
    EXPECT_EQ(meters.needleMeter->getValue(), c.needle);
    EXPECT_EQ(meters.leftTube->getValue(), c.tube);
    EXPECT_EQ(meters.rightTube->getValue(), c.tube);
    meters.idle();  // draws them
    const int needleFrame =
        c.needle <= 0 ? 0 : static_cast<int>(std::floor(std::fmin(c.needle, 1.0f) * 99 + 0.5f));
    const int tubeFrame = static_cast<int>(std::floor(std::fmin(c.tube, 1.0f) * 10 + 0.5f));
    const CFrame& shown = *meters.getFrame();
    EXPECT_EQ(shownStripFrame(shown, meters.needleMeter->getViewSize(), 30000, 100), needleFrame);
    EXPECT_EQ(shownStripFrame(shown, meters.leftTube->getViewSize(), 30001, 11), tubeFrame);
    EXPECT_EQ(shownStripFrame(shown, meters.rightTube->getViewSize(), 30001, 11), tubeFrame);
  }
  meters.close();
}

TEST_F(EditorTest, FullScaleInputPutsTheNeedleOnFrame74AfterTwoIdles) {
  openEditor();
  effect->setParameter(kMeterMode, 0.0f);
  float full[2] = {1.0f, 1.0f}, out[2];
  float* ins[2] = {&full[0], &full[1]};
  float* outs[2] = {&out[0], &out[1]};
  effect->setParameter(kBypass, 0.0f);
  effect->processReplacing(ins, outs, 1);  // the input followers take 1.0 at once
  editor->idle();
  EXPECT_EQ(shownStripFrame(frame(), editor->needleMeter->getViewSize(), 30000, 100), 0);
  editor->idle();
  EXPECT_EQ(shownStripFrame(frame(), editor->needleMeter->getViewSize(), 30000, 100), 74);
  EXPECT_EQ(shownStripFrame(frame(), editor->leftTube->getViewSize(), 30001, 11), 10);
}

}  // namespace
