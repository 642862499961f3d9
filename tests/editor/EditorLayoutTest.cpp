// The editor's window: its size, the eighteen controls with their places, tags, bitmaps and first
// values, and what closing and opening again rebuild or keep.
#include "EditorFixture.h"

namespace {

using namespace editortest;

TEST_F(EditorTest, RectangleIsTheBackgroundsSizeBeforeTheFirstOpen) {
  ERect* rect = nullptr;
  ASSERT_TRUE(editor->getRect(&rect));
  EXPECT_EQ(rect->left, 0);
  EXPECT_EQ(rect->top, 0);
  EXPECT_EQ(rect->right, 660);
  EXPECT_EQ(rect->bottom, 289);
  EXPECT_FALSE(editor->opened);
  EXPECT_EQ(editor->getFrame(), nullptr);
}

// Distinct values, so that a control wired to the wrong parameter shows.
const float kSettings[kNumParameters] = {0.0f, 1.0f, 0.25f, 0.4f, 0.6f, 0.3f, 0.75f, 1.0f, 0.5f};

TEST_F(EditorTest, EveryControlInTableOrderWithItsPlaceTagBitmapAndValue) {
  for (int i = 1; i < kNumParameters; ++i) effect->setParameter(i, kSettings[i]);
  openEditor();
  auto value = [&](int index) { return effect->getParameter(index); };
  const struct {
    const char* name;
    CControl* control;
    CRect rect;
    long tag;
    int bitmapWidth, bitmapHeight;  // 0 x 0: no bitmap
    float value;
  } rows[] = {
      {"saveMenu", editor->saveMenu, {183, 6, 222, 23}, 11, 0, 0, 0.0f},
      {"presetNameText", editor->presetNameText, {245, 7, 415, 21}, -1, 0, 0, 0.0f},
      {"presetMenu", editor->presetMenu, {245, 7, 415, 21}, 10, 0, 0, 0.0f},
      {"previousButton", editor->previousButton, {224, 6, 243, 24}, 13, 19, 36, 0.0f},
      {"nextButton", editor->nextButton, {418, 6, 437, 24}, 12, 19, 36, 0.0f},
      {"makerMenu", editor->makerMenu, {438, 6, 477, 22}, 14, 0, 0, 0.0f},
      // The status line starts from the current value of the parameter it names (Bypass).
      {"statusDisplay", editor->statusDisplay, {485, 5, 668, 26}, -1, 660, 289, value(1)},
      {"bypassButton", editor->bypassButton, {554, 127, 615, 142}, 1, 61, 30, value(1)},
      {"modeButton", editor->modeButton, {310, 244, 372, 271}, 7, 62, 54, value(7)},
      {"thresholdKnob", editor->thresholdKnob, {230, 67, 297, 134}, 2, 67, 4355, value(2)},
      {"ratioKnob", editor->ratioKnob, {230, 183, 297, 250}, 3, 67, 4355, value(3)},
      {"attackKnob", editor->attackKnob, {389, 67, 456, 134}, 4, 67, 4355, value(4)},
      {"releaseKnob", editor->releaseKnob, {389, 183, 456, 250}, 5, 67, 4355, value(5)},
      {"makeupKnob", editor->makeupKnob, {544, 183, 611, 250}, 6, 67, 4355, value(6)},
      {"meterSwitch", editor->meterSwitch, {66, 232, 160, 259}, 8, 94, 81, value(8)},
      {"needleMeter", editor->needleMeter, {64, 122, 163, 183}, 15, 99, 6100, 0.0f},
      {"leftTube", editor->leftTube, {533, 54, 570, 116}, 16, 37, 682, 0.0f},
      {"rightTube", editor->rightTube, {585, 54, 622, 116}, 17, 37, 682, 0.0f},
  };
  ASSERT_EQ(frame().getNbViews(), 18);
  for (int i = 0; i < 18; ++i) {
    const auto& row = rows[i];
    SCOPED_TRACE(row.name);
    ASSERT_NE(row.control, nullptr);
    EXPECT_EQ(frame().getView(i), row.control) << "creation order";
    const CRect& r = row.control->getViewSize();
    EXPECT_EQ(r.left, row.rect.left);
    EXPECT_EQ(r.top, row.rect.top);
    EXPECT_EQ(r.right, row.rect.right);
    EXPECT_EQ(r.bottom, row.rect.bottom);
    EXPECT_EQ(row.control->getTag(), row.tag);
    const CBitmap* bitmap = row.control->getBackground();
    EXPECT_EQ(bitmap ? bitmap->getWidth() : 0, row.bitmapWidth);
    EXPECT_EQ(bitmap ? bitmap->getHeight() : 0, row.bitmapHeight);
    if (i != 0 && i != 2 && i != 5) {
      EXPECT_FLOAT_EQ(row.control->getValue(), row.value);
    }
    // Every control that can report reports to the editor.
    if (row.tag >= 1 && row.tag <= 17) {
      EXPECT_EQ(row.control->getListener(), editor);
    }
  }
  // The knobs' Ctrl+click value is the parameter's value at opening.
  EXPECT_FLOAT_EQ(editor->thresholdKnob->getDefaultValue(), value(2));
  EXPECT_FLOAT_EQ(editor->makeupKnob->getDefaultValue(), value(6));
  // The status line draws the window's own background under its text, from its own place.
  EXPECT_EQ(editor->statusDisplay->getBackground(), editor->background);
  EXPECT_EQ(editor->statusDisplay->getBackOffset().x, 485);
  EXPECT_EQ(editor->statusDisplay->getBackOffset().y, 5);
  EXPECT_EQ(std::string(editor->presetNameText->getText()), programName());
  EXPECT_EQ(entriesOf(editor->saveMenu),
            (std::vector<std::string>{"Save New Preset As...", "Save Current Preset"}));
  EXPECT_EQ(entriesOf(editor->makerMenu),
            (std::vector<std::string>{"About Veltran...", "-", "Halvo Website", "-", "Online Support",
                                      "Online Store", "-", "Check Updates", "-", "Size: Automatic",
                                      "Size: 100%", "Size: 125%", "Size: 150%", "Size: 175%", "Size: 200%"}));
  EXPECT_TRUE(editor->opened);
  EXPECT_EQ(editor->getKnobMode(), kLinearMode);
}

TEST_F(EditorTest, FirstIdleShowsTheBackgroundTheControlsAndTheNeedleAtTheLeft) {
  effect->setParameter(kThreshold, 1.0f);
  openEditor();
  editor->idle();
  const CBitmap* background = editor->background;
  // A pixel that no control covers shows the background; the status line's backdrop is the same.
  EXPECT_EQ(window->shownPixel(20, 20), background->getPixels().at(20, 20));
  EXPECT_EQ(frame().getPixels().at(650, 24), background->getPixels().at(650, 24));
  EXPECT_EQ(shownStripFrame(frame(), editor->thresholdKnob->getViewSize(), 10002, 65), 64);
  EXPECT_EQ(shownStripFrame(frame(), editor->needleMeter->getViewSize(), 30000, 100), 0);
  // The preset-name display is a black box with the name in cyan.
  int cyan = 0;
  for (int x = 245; x < 415; ++x)
    for (int y = 7; y < 21; ++y) cyan += frame().getPixels().at(x, y) == 0xFF00FFFFu;
  EXPECT_GT(cyan, 20);
  EXPECT_EQ(frame().getPixels().at(246, 8), 0xFF000000u);
}

TEST_F(EditorTest, ClosingDropsEveryControlAndOpeningAgainRebuildsFromTheParameters) {
  openEditor();
  effect->setParameter(kRatio, 0.8f);
  editor->idle();
  editor->close();
  EXPECT_FALSE(editor->opened);
  EXPECT_EQ(editor->getFrame(), nullptr);
  EXPECT_EQ(editor->thresholdKnob, nullptr);
  EXPECT_EQ(editor->statusDisplay, nullptr);
  EXPECT_EQ(editor->rightTube, nullptr);

  effect->setParameter(kMakeup, 0.9f);  // closed: reaches no control and not the status line
  EXPECT_EQ(editor->statusIndex, kRatio);
  openEditor();
  EXPECT_FLOAT_EQ(editor->makeupKnob->getValue(), effect->getParameter(kMakeup));
  EXPECT_FLOAT_EQ(editor->makeupKnob->getDefaultValue(), effect->getParameter(kMakeup));
  EXPECT_EQ(editor->statusIndex, kRatio);
  // The background bitmap is the editor's for its whole life: the frame and the status line add
  // their own references while open and drop them on close.
  const int openReferences = editor->background->getNbReference();
  editor->close();
  EXPECT_EQ(editor->background->getNbReference(), openReferences - 2);
}

TEST_F(EditorTest, OpeningTwiceRebuildsInsteadOfLeakingTheFirstWindow) {
  openEditor();
  openEditor();
  EXPECT_EQ(frame().getNbViews(), 18);
  editor->close();
  editor->close();
  EXPECT_EQ(editor->getFrame(), nullptr);
}

}  // namespace
