// The pixel rules of the editor's own controls: the static text's box and clipping, and the menu
// button that draws nothing but its bitmap.
#include <cstring>

#include "controls/CButtonMenu.h"
#include "controls/CStaticText.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/ToolkitFixture.h"

using namespace toolkit_test;

namespace {

constexpr std::uint32_t kBlack = 0xFF000000u;
constexpr std::uint32_t kWhite = 0xFFFFFFFFu;
constexpr CColor kCyan{0, 255, 255, 255};
const CRect kBox(40, 30, 110, 44);  // the preset name's rectangle, scaled down

class CustomControlsTest : public ToolkitTest {
protected:
  CStaticText* addText(long style = 0) {
    auto* text = add(new CStaticText(kBox, nullptr, style));
    text->setFont(kSystemFont);
    text->setTxtFace(kBoldFace);
    text->setFontColor(kCyan);
    return text;
  }
  std::uint32_t at(int x, int y) const { return frame->getPixels().at(x, y); }
  /// Pixels of the frame inside r that are not of colour.
  int otherThan(std::uint32_t colour, const CRect& r) const {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += at(x, y) != colour;
    return n;
  }
};

TEST_F(CustomControlsTest, StaticTextBoxCoversTheRectangleAndItsRightAndBottomEdges) {
  CStaticText* text = addText();
  text->setText("");
  frame->idle();
  // An empty text: a black box from (left, top) to (right, bottom) inclusive, nothing else.
  EXPECT_EQ(otherThan(kBlack, CRect(kBox.left, kBox.top, kBox.right + 1, kBox.bottom + 1)), 0);
  for (int x = kBox.left - 1; x <= kBox.right + 1; ++x) {
    EXPECT_EQ(at(x, kBox.top - 1), kFrameBackground) << x;
    EXPECT_EQ(at(x, kBox.bottom + 1), kFrameBackground) << x;
  }
  EXPECT_EQ(at(kBox.left - 1, kBox.top + 5), kFrameBackground);
  EXPECT_EQ(at(kBox.right + 1, kBox.top + 5), kFrameBackground);
}

TEST_F(CustomControlsTest, TransparentStaticTextLeavesTheWhiteFillVisible) {
  CStaticText* text = addText();
  text->setTransparency(true);
  frame->idle();
  EXPECT_EQ(otherThan(kWhite, CRect(kBox.left, kBox.top, kBox.right + 1, kBox.bottom + 1)), 0);
  text->setTransparency(false);
  text->setBackColor(CColor{0, 0, 128, 255});
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(at(kBox.right, kBox.bottom), 0xFF000080u);
}

TEST_F(CustomControlsTest, StaticTextDrawsItsTextCentredInCyan) {
  CStaticText* text = addText();
  text->setText("Untitled");
  frame->idle();
  int cyan = 0, left = 1000, right = -1;
  for (int y = kBox.top; y <= kBox.bottom; ++y)
    for (int x = kBox.left; x <= kBox.right; ++x) {
      const std::uint32_t p = at(x, y);
      EXPECT_EQ(p >> 16 & 0xFF, 0u);  // only shades of cyan over black
      if (p != kBlack) left = std::min(left, x), right = std::max(right, x), ++cyan;
    }
  EXPECT_GT(cyan, 40);
  const int centre = (kBox.left - 1 + kBox.right + 1) / 2;
  EXPECT_NEAR((left + right) / 2.0, centre, 2.0);
  EXPECT_FALSE(text->isDirty());
}

TEST_F(CustomControlsTest, TooWideCentredTextIsCutOnBothSidesAtTheGrownRectangle) {
  CStaticText* text = addText();
  text->setText("A preset name far too long for its little box");
  frame->idle();
  const CRect grown = kBox.grown(1);
  // Ink reaches both ends of the box (and may use R's own first column), never past R.
  bool leftInk = false, rightInk = false;
  for (int y = grown.top; y < grown.bottom; ++y) {
    leftInk = leftInk || (at(kBox.left, y) != kBlack) || (at(grown.left, y) != kFrameBackground);
    rightInk = rightInk || (at(kBox.right, y) != kBlack);
    EXPECT_EQ(at(grown.left - 1, y), kFrameBackground);
    EXPECT_EQ(at(grown.right, y), kFrameBackground);
  }
  EXPECT_TRUE(leftInk);
  EXPECT_TRUE(rightInk);
}

TEST_F(CustomControlsTest, StyleBitsNoTextAndNoDraw) {
  CStaticText* text = addText(kNoTextStyle);
  text->setText("Untitled");
  frame->idle();
  EXPECT_EQ(otherThan(kBlack, CRect(kBox.left, kBox.top, kBox.right + 1, kBox.bottom + 1)), 0);
  text->setStyle(kNoDrawStyle);
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(otherThan(kFrameBackground, kBox.grown(2)), 0);
}

TEST_F(CustomControlsTest, SetTextCutsAt255AndMarksDirty) {
  CStaticText* text = addText();
  frame->idle();
  const std::string longText(300, 'n');
  text->setText(longText.c_str());
  EXPECT_EQ(std::strlen(text->text), 255u);
  EXPECT_TRUE(text->isDirty());
  text->setText(nullptr);
  EXPECT_STREQ(text->text, "");
}

TEST_F(CustomControlsTest, ButtonMenuWithoutBitmapLeavesTheBackgroundVisibleAndTakesTheClick) {
  CStaticText* name = addText();
  name->setText("Untitled");
  auto* menu = add(new CButtonMenu(kBox, &listener, 10, nullptr, nullptr, kPopupStyle));
  menu->addEntry("Factory Setting");
  menu->addEntry("-");
  menu->addEntry("Bright");
  frame->idle();
  const std::uint32_t* pixels = frame->getPixels().data();
  const std::vector<std::uint32_t> before(pixels, pixels + kFrameWidth * kFrameHeight);
  window->setNextMenuAnswer(2);
  window->click(kBox.left + 3, kBox.top + 3);
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(menu->getCurrent(), 2);
  ASSERT_EQ(listener.reports.size(), 1u);
  EXPECT_EQ(listener.reports[0].tag, 10);
  EXPECT_EQ(window->menus().at(0).y, kBox.top);
  // The name under the menu is drawn exactly as before: the menu drew nothing, not even its text.
  EXPECT_TRUE(std::equal(before.begin(), before.end(), pixels));
}

TEST_F(CustomControlsTest, ButtonMenuDrawsOnlyItsBitmapPlainOrTransparent) {
  CPixelBuffer art(20, 10);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 20; ++x) art.set(x, y, x < 10 ? 0xFFFF00FFu : 0xFF102030u);
  CBitmap* bitmap = new CBitmap(std::move(art));
  auto* menu = add(new CButtonMenu(CRect(10, 10, 30, 20), &listener, 11, bitmap, nullptr, 0));
  bitmap->forget();
  menu->addEntry("Save Current Preset");
  frame->idle();
  EXPECT_EQ(at(12, 15), 0xFFFF00FFu);  // plain: magenta is a colour like any other
  EXPECT_EQ(at(25, 15), 0xFF102030u);
  menu->setTransparency(true);
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(at(12, 15), kFrameBackground);
  EXPECT_EQ(at(25, 15), 0xFF102030u);
}

}  // namespace
