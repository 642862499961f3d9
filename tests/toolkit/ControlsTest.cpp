// The toolkit's controls as the editor relies on them, driven off-screen with injected mouse events.
#include <cmath>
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

class ControlsTest : public ToolkitTest {
protected:
  CAnimKnob* addKnob(const CRect& r, int frames = 65) {
    CBitmap* strip = makeStrip(r.width(), r.height(), frames);
    auto* knob = add(new CAnimKnob(r, &listener, 2, frames, r.height(), strip, CPoint(0, 0)));
    strip->forget();
    return knob;
  }
};

TEST_F(ControlsTest, KnobShowsFrameFloorOfValueTimesLastFrame) {
  CAnimKnob* knob = addKnob(CRect(10, 10, 30, 30));
  const struct {
    float value;
    int frame;
  } cases[] = {{0.0f, 0}, {0.5f, 32}, {0.999f, 63}, {1.0f, 64}, {-0.5f, 0}, {1.5f, 64}};
  for (const auto& c : cases) {
    knob->setValue(c.value);
    frame->idle();
    EXPECT_EQ(shownFrame(*frame, 15, 15), c.frame) << "value " << c.value;
  }
  knob->setValue(std::numeric_limits<float>::quiet_NaN());
  frame->idle();
  EXPECT_EQ(shownFrame(*frame, 15, 15), 0);
}

TEST_F(ControlsTest, KnobCtrlClickSetsTheDefaultValueAsOneEdit) {
  CAnimKnob* knob = addKnob(CRect(10, 10, 30, 30));
  knob->setValue(0.2f);
  knob->setDefaultValue(0.7f);
  takeCalls();
  window->click(20, 20, kWindowLeftButton | kWindowControl);
  EXPECT_FLOAT_EQ(knob->getValue(), 0.7f);
  EXPECT_EQ(takeCalls(), (Calls{kBegin, kReport, kEnd}));
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0].tag, 2);
  // Without Ctrl a click is a drag that moves nothing: no report, one empty gesture.
  window->click(20, 20);
  EXPECT_EQ(takeCalls(), (Calls{kBegin, kEnd}));
}

TEST_F(ControlsTest, KnobFollowsStraightVerticalDragsInsideOneEdit) {
  CAnimKnob* knob = addKnob(CRect(10, 10, 30, 30));
  knob->setValue(0.5f);
  takeCalls();
  // 40 pixels up: +40/200; the pointer may leave the knob during the drag.
  window->drag(20, 20, 20, -20);
  EXPECT_NEAR(knob->getValue(), 0.7f, 1e-6);
  Calls calls = takeCalls();
  ASSERT_GE(calls.size(), 3u);
  EXPECT_EQ(calls.front(), kBegin);
  EXPECT_EQ(calls.back(), kEnd);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kReport), 40);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kBegin), 1);
  // Sideways movement changes nothing; far down clamps at 0 and stops reporting there.
  window->drag(20, 20, 90, 20);
  EXPECT_NEAR(knob->getValue(), 0.7f, 1e-6);
  knob->setValue(0.5f);
  window->drag(20, 20, 20, 300);
  EXPECT_EQ(knob->getValue(), 0.0f);
  EXPECT_NEAR(listener.reports.back().value, 0.0f, 1e-6);
  EXPECT_EQ(listener.reports.size(), 40u + 100u);
  // During the drag the editor's idle and the host's idle run on every move.
  EXPECT_GT(editor->idles, 0);
  EXPECT_GT(host.count(audioMasterIdle), 0);
}

TEST_F(ControlsTest, ASecondButtonDuringADragDoesNotStartAnotherGesture) {
  CAnimKnob* knob = addKnob(CRect(10, 10, 30, 30));
  auto* button = add(new COnOffButton(CRect(40, 10, 60, 30), &listener, 1, nullptr, 0));
  takeCalls();
  window->mouseDown(20, 20);
  window->mouseMove(50, 15);
  EXPECT_TRUE(window->mouseDown(50, 15, kWindowRightButton | kWindowLeftButton));
  window->mouseUp(50, 15);
  EXPECT_EQ(button->getValue(), 0.0f);
  EXPECT_FLOAT_EQ(knob->getValue(), 5.0f / 200.0f);  // the knob kept the drag
  Calls calls = takeCalls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kBegin), 1);
  EXPECT_EQ(std::count(calls.begin(), calls.end(), kEnd), 1);
}

TEST_F(ControlsTest, KnobIgnoresTheRightButton) {
  CAnimKnob* knob = addKnob(CRect(10, 10, 30, 30));
  knob->setValue(0.5f);
  window->drag(20, 20, 20, 0, kWindowRightButton);
  EXPECT_EQ(knob->getValue(), 0.5f);
  EXPECT_TRUE(listener.reports.empty());
}

TEST_F(ControlsTest, SwitchValueComesFromTheClickedColumn) {
  CBitmap* strip = makeStrip(90, 20, 3);
  auto* meterSwitch =
      add(new CHorizontalSwitch(CRect(10, 10, 100, 30), &listener, 8, 3, 20, 3, strip, CPoint(0, 0)));
  strip->forget();
  const struct {
    int x;
    float value;
    int frame;
  } cases[] = {{10, 0.0f, 0}, {39, 0.0f, 0}, {40, 0.5f, 1}, {69, 0.5f, 1}, {70, 1.0f, 2}, {99, 1.0f, 2}};
  meterSwitch->setValue(0.5f);
  for (const auto& c : cases) {
    window->click(c.x, 20);
    EXPECT_EQ(meterSwitch->getValue(), c.value) << "x " << c.x;
    EXPECT_EQ(shownFrame(*frame, 50, 20), c.frame) << "x " << c.x;
  }
  // Reports only when the column changes: 0.5 -> 0 -> 0.5 -> 1.
  ASSERT_EQ(listener.reports.size(), 3u);
  EXPECT_EQ(listener.reports[0].value, 0.0f);
  EXPECT_EQ(listener.reports[2].value, 1.0f);
  // Frame floor(v * 2 + 0.5): a host value between positions shows the nearest one.
  meterSwitch->setValue(0.74f);
  frame->idle();
  EXPECT_EQ(shownFrame(*frame, 50, 20), 1);
  meterSwitch->setValue(0.76f);
  frame->idle();
  EXPECT_EQ(shownFrame(*frame, 50, 20), 2);
}

TEST_F(ControlsTest, KickButtonReportsPressAndRelease) {
  CBitmap* strip = makeStrip(20, 18, 2);
  auto* kick = add(new CKickButton(CRect(10, 10, 30, 28), &listener, 12, 18, strip, CPoint(0, 0)));
  strip->forget();
  takeCalls();
  window->mouseDown(15, 15);
  EXPECT_EQ(kick->getValue(), 1.0f);
  EXPECT_EQ(shownFrame(*frame, 15, 15), 1);  // drawn pressed at once
  window->mouseMove(16, 16);                 // still inside: no change, no report
  window->mouseUp(16, 16);
  EXPECT_EQ(kick->getValue(), 0.0f);
  EXPECT_EQ(takeCalls(), (Calls{kBegin, kReport, kReport, kEnd}));
  ASSERT_EQ(listener.reports.size(), 2u);
  EXPECT_EQ(listener.reports[0].value, 1.0f);
  EXPECT_EQ(listener.reports[1].value, 0.0f);
  EXPECT_EQ(shownFrame(*frame, 15, 15), 0);
}

TEST_F(ControlsTest, KickButtonSlidOffReportsZeroOnceAndNothingAtRelease) {
  auto* kick = add(new CKickButton(CRect(10, 10, 30, 28), &listener, 13, 18, nullptr, CPoint(0, 0)));
  window->mouseDown(15, 15);
  window->mouseMove(50, 50);  // off: 0
  window->mouseMove(15, 15);  // back on: 1
  window->mouseMove(50, 50);  // off again: 0
  window->mouseUp(50, 50);    // already 0: the press has had its one final 0
  EXPECT_EQ(kick->getValue(), 0.0f);
  std::vector<float> values;
  for (const Report& r : listener.reports) values.push_back(r.value);
  EXPECT_EQ(values, (std::vector<float>{1.0f, 0.0f, 1.0f, 0.0f}));
}

TEST_F(ControlsTest, OnOffButtonTogglesAndShowsFrameOneForAnyNonZeroValue) {
  CBitmap* strip = makeStrip(30, 15, 2);
  auto* button = add(new COnOffButton(CRect(10, 10, 40, 25), &listener, 1, strip, 0));
  strip->forget();
  takeCalls();
  window->click(20, 20);
  EXPECT_EQ(button->getValue(), 1.0f);
  EXPECT_EQ(shownFrame(*frame, 20, 20), 1);
  window->click(20, 20);
  EXPECT_EQ(button->getValue(), 0.0f);
  EXPECT_EQ(shownFrame(*frame, 20, 20), 0);
  EXPECT_EQ(takeCalls(), (Calls{kBegin, kReport, kEnd, kBegin, kReport, kEnd}));
  button->setValue(0.3f);
  frame->idle();
  EXPECT_EQ(shownFrame(*frame, 20, 20), 1);
  window->click(20, 20);  // any non-zero value toggles to 0
  EXPECT_EQ(button->getValue(), 0.0f);
}

TEST_F(ControlsTest, MovieBitmapFramesRoundAndClamp) {
  CBitmap* strip = makeStrip(20, 10, 100);
  auto* movie = add(new CMovieBitmap(CRect(10, 10, 30, 20), &listener, 15, 100, 10, strip, CPoint(0, 0)));
  strip->forget();
  const struct {
    float value;
    int frame;
  } cases[] = {{-1.0f, 0},  {0.0f, 0},  {0.004f, 0}, {0.006f, 1},
               {0.75f, 74}, {1.0f, 99}, {2.0f, 99},  {std::numeric_limits<float>::quiet_NaN(), 0}};
  for (const auto& c : cases) {
    movie->setValue(c.value);
    frame->setDirty(true);
    frame->idle();
    EXPECT_EQ(shownFrame(*frame, 15, 15), c.frame) << "value " << c.value;
  }
}

TEST_F(ControlsTest, DisplayOnlyViewsLetClicksThroughAndLaterViewsTakeThemFirst) {
  auto* lower = add(new COnOffButton(CRect(10, 10, 60, 40), &listener, 1, nullptr, 0));
  auto* upper = add(new COnOffButton(CRect(30, 10, 80, 40), &listener, 7, nullptr, 0));
  CBitmap* strip = makeStrip(70, 30, 2);
  add(new CMovieBitmap(CRect(10, 10, 80, 40), nullptr, 15, 2, 30, strip, CPoint(0, 0)));
  strip->forget();
  window->click(40, 20);  // overlap of the two buttons, under the picture
  EXPECT_EQ(upper->getValue(), 1.0f);
  EXPECT_EQ(lower->getValue(), 0.0f);
  window->click(20, 20);
  EXPECT_EQ(lower->getValue(), 1.0f);
  // The picture was added last, so it is drawn over both buttons.
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(shownFrame(*frame, 40, 20), 0);
}

class OptionMenuTest : public ToolkitTest {
protected:
  COptionMenu* addMenu(long style) {
    auto* menu = add(new COptionMenu(CRect(20, 30, 60, 45), &listener, 11, nullptr, nullptr, style));
    for (const char* entry : {"Factory Setting", "-", "First", "Second"}) menu->addEntry(entry);
    return menu;
  }
};

TEST_F(OptionMenuTest, ChoiceSetsTheIndexCountingSeparatorsAndNotifiesOnce) {
  COptionMenu* menu = addMenu(0);
  EXPECT_EQ(menu->getNbEntries(), 4);
  window->setNextMenuAnswer(3);
  window->click(25, 35);
  ASSERT_EQ(window->menus().size(), 1u);
  EXPECT_EQ(window->menus()[0].items, (std::vector<std::string>{"Factory Setting", "-", "First", "Second"}));
  char text[256] = "junk";
  EXPECT_EQ(menu->getCurrent(text), 3);
  EXPECT_STREQ(text, "Second");
  EXPECT_EQ(menu->getValue(), 3.0f);
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0].tag, 11);
  EXPECT_EQ(listener.reports[0].value, 3.0f);
}

TEST_F(OptionMenuTest, DismissedOrSeparatorChoiceChangesNothing) {
  COptionMenu* menu = addMenu(0);
  window->setNextMenuAnswer(-1);
  window->click(25, 35);
  window->setNextMenuAnswer(1);  // a separator
  window->click(25, 35);
  EXPECT_EQ(window->menus().size(), 2u);
  EXPECT_EQ(menu->getCurrent(), 0);
  EXPECT_TRUE(listener.reports.empty());
}

TEST_F(OptionMenuTest, OpensBelowTheControlOrAtItsTopEdgeWithStyle0x200) {
  addMenu(0);
  window->click(25, 35);
  window->click(25, 35, kWindowRightButton);
  ASSERT_EQ(window->menus().size(), 2u);
  EXPECT_EQ(window->menus()[0].x, 20);
  EXPECT_EQ(window->menus()[0].y, 45);
  EXPECT_EQ(window->menus()[1].y, 45);
  frame->addView(new COptionMenu(CRect(100, 50, 140, 65), &listener, 14, nullptr, nullptr, kPopupStyle));
  static_cast<COptionMenu*>(frame->getView(1))->addEntry("About");
  window->click(110, 60);
  ASSERT_EQ(window->menus().size(), 3u);
  EXPECT_EQ(window->menus()[2].x, 100);
  EXPECT_EQ(window->menus()[2].y, 50);
}

TEST_F(OptionMenuTest, RemoveAllEntryEmptiesTheListAndAnEmptyMenuDoesNotOpen) {
  COptionMenu* menu = addMenu(0);
  menu->removeAllEntry();
  EXPECT_EQ(menu->getNbEntries(), 0);
  char text[256] = "junk";
  menu->getCurrent(text);
  EXPECT_STREQ(text, "");
  window->click(25, 35);
  EXPECT_TRUE(window->menus().empty());
  menu->addEntry("Factory Setting");
  menu->addEntry("Inserted", 0);
  EXPECT_TRUE(menu->getEntry(0, text));
  EXPECT_STREQ(text, "Inserted");
  // A long entry is cut so that its text fits the 256-character buffers of getCurrent.
  const std::string longName(400, 'x');
  menu->addEntry(longName.c_str());
  menu->setValue(2.0f);
  menu->getCurrent(text);
  EXPECT_EQ(std::string(text), std::string(255, 'x'));
}

}  // namespace
