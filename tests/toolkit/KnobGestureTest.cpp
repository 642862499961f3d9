// The knob under the wheel and under a fine (Shift) drag, and the controls that leave the wheel
// alone, driven off-screen with injected events.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <limits>

#include "toolkit/CAnimKnob.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CMovieBitmap.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/COptionMenu.h"
#include "toolkit/ToolkitFixture.h"

using namespace toolkit_test;

namespace {

constexpr VstInt32 kBegin = audioMasterBeginEdit;
constexpr VstInt32 kEnd = audioMasterEndEdit;
using Calls = std::vector<VstInt32>;
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class KnobGestureTest : public ToolkitTest {
protected:
  KnobGestureTest() {
    CBitmap* strip = makeStrip(20, 20, 65);
    knob = add(new CAnimKnob(CRect(10, 10, 30, 30), &listener, 2, 65, 20, strip, CPoint(0, 0)));
    strip->forget();
    takeCalls();
  }
  CAnimKnob* knob;
};

TEST_F(KnobGestureTest, EachWheelEventMovesTheKnobInOneGestureOfItsOwn) {
  const struct {
    float start, notches;
    int modifiers;
    float expected;
  } cases[] = {
      {0.5f, 1.0f, 0, 0.51f},
      {0.5f, -1.0f, 0, 0.49f},
      {0.5f, 1.0f, kWindowShift, 0.501f},
      {0.5f, -1.0f, kWindowShift, 0.499f},
      {0.5f, -3.0f, 0, 0.47f},              // a fast turn: three notches in one event
      {0.5f, 0.25f, 0, 0.5025f},            // a high-resolution wheel's part of a notch
      {0.5f, 1.0f, kWindowControl, 0.51f},  // Ctrl resets on a click only
      {0.995f, 1.0f, 0, 1.0f},              // clamped at the end of the travel
      {0.0004f, -1.0f, kWindowShift, 0.0f},
      {1.5f, -1.0f, 0, 0.99f},  // from what the knob shows: the end
      {kNaN, 1.0f, 0, 0.01f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.start << " + " << c.notches << " notches, modifiers "
                                    << c.modifiers);
    knob->setValue(c.start);
    listener.reports.clear();
    EXPECT_TRUE(window->wheel(20, 20, c.notches, c.modifiers));
    EXPECT_NEAR(knob->getValue(), c.expected, 1e-6);
    EXPECT_EQ(takeCalls(), (Calls{kBegin, kReport, kEnd}));
    ASSERT_EQ(listener.reports.size(), 1u);
    EXPECT_EQ(listener.reports[0].tag, 2);
    EXPECT_EQ(listener.reports[0].value, knob->getValue());
  }
  // Drawn at once, not at the host's next idle.
  knob->setValue(0.5f);
  frame->idle();
  window->wheel(20, 20, -32.0f);
  EXPECT_EQ(shownFrame(*frame, 20, 20), static_cast<int>(std::floor(knob->getValue() * 64)));
}

TEST_F(KnobGestureTest, AWheelThatCannotMoveTheKnobSendsNothingButIsStillTaken) {
  const struct { float start, notches; } cases[] = {{1.0f, 1.0f}, {0.0f, -1.0f}, {0.5f, 0.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.start);
    knob->setValue(c.start);
    // A zero turn is no turn; at an end the host must not scroll its window instead.
    EXPECT_EQ(window->wheel(20, 20, c.notches), c.notches != 0.0f);
    EXPECT_EQ(knob->getValue(), c.start);
    EXPECT_TRUE(takeCalls().empty());
  }
  EXPECT_FALSE(window->wheel(20, 20, std::numeric_limits<float>::infinity()));
  EXPECT_EQ(knob->getValue(), 0.5f);
}

TEST_F(KnobGestureTest, ARunOfNotchesIsOneGesturePerNotchAndAHundredCoverTheTravel) {
  knob->setValue(0.0f);
  for (int i = 0; i < 100; ++i) window->wheel(20, 20, 1.0f);
  EXPECT_NEAR(knob->getValue(), 1.0f, 1e-5);
  Calls calls = takeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kBegin), 100);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kEnd), 100);
  for (int i = 0; i < 1000; ++i) window->wheel(20, 20, -1.0f, kWindowShift);
  EXPECT_NEAR(knob->getValue(), 0.0f, 1e-4);
}

TEST_F(KnobGestureTest, TheWheelDuringADragIsTakenAndStartsNoSecondGesture) {
  knob->setValue(0.5f);
  window->mouseDown(20, 20);
  window->mouseMove(20, 10);
  EXPECT_TRUE(window->wheel(20, 10, 1.0f));
  window->mouseUp(20, 10);
  EXPECT_NEAR(knob->getValue(), 0.55f, 1e-6);  // the drag's 10 pixels, nothing of the wheel
  Calls calls = takeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kBegin), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kEnd), 1);
}

TEST_F(KnobGestureTest, SwitchesMenusAndEmptyPlacesLeaveTheWheelToTheHost) {
  auto* onOff = add(new COnOffButton(CRect(40, 10, 60, 30), &listener, 1, nullptr, 0));
  CBitmap* strip = makeStrip(60, 20, 3);
  auto* sw = add(new CHorizontalSwitch(CRect(70, 10, 130, 30), &listener, 8, 3, 20, 3, strip, CPoint(0, 0)));
  strip->forget();
  auto* kick = add(new CKickButton(CRect(140, 10, 160, 30), &listener, 12, 20, nullptr, CPoint(0, 0)));
  auto* menu = add(new COptionMenu(CRect(10, 50, 60, 65), &listener, 10, nullptr, nullptr, kPopupStyle));
  menu->addEntry("Factory Setting");
  menu->addEntry("Other");
  // A picture over the knob shows only: the wheel reaches the knob under it.
  CBitmap* picture = makeStrip(20, 20, 2);
  add(new CMovieBitmap(CRect(10, 10, 30, 30), nullptr, 15, 2, 20, picture, CPoint(0, 0)));
  picture->forget();
  onOff->setValue(0.0f);
  sw->setValue(0.5f);
  knob->setValue(0.5f);
  const struct {
    const char* name;
    int x, y;
  } places[] = {{"on/off button", 50, 20},
                {"switch", 100, 20},
                {"kick button", 150, 20},
                {"menu", 30, 57},
                {"nothing", 180, 100}};
  for (const auto& p : places) {
    SCOPED_TRACE(p.name);
    for (float notches : {1.0f, -1.0f}) EXPECT_FALSE(window->wheel(p.x, p.y, notches));
  }
  EXPECT_EQ(onOff->getValue(), 0.0f);
  EXPECT_EQ(sw->getValue(), 0.5f);
  EXPECT_EQ(kick->getValue(), 0.0f);
  EXPECT_EQ(menu->getValue(), 0.0f);
  EXPECT_TRUE(window->menus().empty());
  EXPECT_TRUE(takeCalls().empty());
  EXPECT_TRUE(window->wheel(20, 20, 1.0f));
  EXPECT_NEAR(knob->getValue(), 0.51f, 1e-6);
}

// One pointer event of a drag: dy pixels down (negative: up) with Shift held or not.
struct Move {
  int dy;
  bool shift;
};

TEST_F(KnobGestureTest, ShiftDragsAtATenthOfTheSpeedAndChangingShiftMidDragNeverJumps) {
  const struct {
    const char* name;
    float start;
    bool shiftAtPress;
    std::vector<Move> moves;
    float expected;
  } cases[] = {
      {"plain, 40 up", 0.5f, false, {{-40, false}}, 0.7f},
      {"Shift, 40 up", 0.5f, true, {{-40, true}}, 0.52f},
      {"Shift, 100 down", 0.5f, true, {{100, true}}, 0.45f},
      {"Shift pressed after 20 up, 20 more", 0.5f, false, {{-20, false}, {-20, true}}, 0.61f},
      {"Shift released after 20 up, 20 more", 0.5f, true, {{-20, true}, {-20, false}}, 0.61f},
      {"Shift pressed and released at one place",
       0.5f,
       false,
       {{-20, false}, {0, true}, {0, false}, {-20, false}},
       0.7f},
      {"Shift down, then back the same way without it", 0.5f, false, {{-20, true}, {20, false}}, 0.41f},
      {"Shift past the end", 0.99f, true, {{-400, true}}, 1.0f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    knob->setValue(c.start);
    int y = 20;  // the pointer may leave the knob during a drag
    ASSERT_TRUE(window->mouseDown(20, y, kWindowLeftButton | (c.shiftAtPress ? kWindowShift : 0)));
    float before = c.start;
    for (const Move& m : c.moves) {
      // In one-pixel steps: no step may move the knob by more than one pixel's worth of travel.
      const int step = m.dy < 0 ? -1 : 1;
      const float perPixel = (m.shift ? CAnimKnob::kFineDragScale : 1.0f) / CAnimKnob::kDragRange;
      const int input = kWindowLeftButton | (m.shift ? kWindowShift : 0);
      if (m.dy == 0) window->mouseMove(20, y, input);
      for (int i = 0; i != m.dy; i += step) {
        y += step;
        window->mouseMove(20, y, input);
        ASSERT_LE(std::fabs(knob->getValue() - before), perPixel * 1.001f) << "jump at y " << y;
        before = knob->getValue();
      }
    }
    window->mouseUp(20, y);  // the release, reported without Shift, keeps the last speed
    EXPECT_NEAR(knob->getValue(), c.expected, 1e-5);
  }
  Calls calls = takeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kBegin), static_cast<std::ptrdiff_t>(std::size(cases)));
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kEnd), static_cast<std::ptrdiff_t>(std::size(cases)));
}

TEST_F(KnobGestureTest, CtrlClickResetsWithShiftHeldToo) {
  knob->setValue(0.2f);
  knob->setDefaultValue(0.7f);
  window->click(20, 20, kWindowLeftButton | kWindowControl | kWindowShift);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
  EXPECT_EQ(takeCalls(), (Calls{kBegin, kReport, kEnd}));
  // A Shift click that does not move is an empty gesture, as a plain one is.
  window->click(20, 20, kWindowLeftButton | kWindowShift);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
  EXPECT_EQ(takeCalls(), (Calls{kBegin, kEnd}));
}

}  // namespace
