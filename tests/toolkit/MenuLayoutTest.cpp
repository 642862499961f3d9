// The geometry, the keyboard walk and the choosing of the toolkit-drawn pop-up menu, without a
// display.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "platform/OffscreenWindow.h"
#include "toolkit/CMenuLayout.h"
#include "toolkit/CPopupMenuView.h"

namespace {

const std::vector<std::string> kMakerMenu = {"About Veltran...", "-", "Halvo Website", "-", "Online Support",
                                             "Online Store",     "-", "Check Updates"};

TEST(CMenuLayout, EntriesStackWithoutGapsAndSeparatorsCannotBeHit) {
  CMenuLayout layout(kMakerMenu);
  int y = layout.itemRect(0).top;
  for (size_t i = 0; i < kMakerMenu.size(); ++i) {
    const CRect& r = layout.itemRect(static_cast<int>(i));
    EXPECT_EQ(r.top, y) << i;
    y = r.bottom;
    const int hit = layout.itemAt((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    EXPECT_EQ(hit, kMakerMenu[i] == "-" ? -1 : static_cast<int>(i)) << i;
  }
  EXPECT_LT(y, layout.height());
  EXPECT_EQ(layout.itemAt(-1, layout.itemRect(0).top), -1);
  EXPECT_EQ(layout.itemAt(layout.width(), layout.itemRect(0).top), -1);
  EXPECT_EQ(layout.itemAt(5, layout.height()), -1);
}

TEST(CMenuLayout, IsWideEnoughForTheLongestEntry) {
  CMenuLayout narrow({"A"});
  CMenuLayout wide({"A", "A much, much longer entry than the others"});
  EXPECT_GT(wide.width(), narrow.width());
  EXPECT_GE(narrow.width(), 100);
}

TEST(CMenuLayout, ArrowKeysSkipSeparatorsAndWrap) {
  CMenuLayout layout(kMakerMenu);
  struct {
    int from, direction, to;
  } const cases[] = {
      {-1, 1, 0},  {0, 1, 2},  {2, 1, 4},  {4, 1, 5},  {5, 1, 7}, {7, 1, 0},  // down, wrapping to the top
      {-1, -1, 7}, {7, -1, 5}, {2, -1, 0}, {0, -1, 7},                        // up, wrapping to the bottom
  };
  for (const auto& c : cases)
    EXPECT_EQ(layout.step(c.from, c.direction), c.to) << c.from << " " << c.direction;
}

TEST(CMenuLayout, AMenuOfSeparatorsOffersNothing) {
  CMenuLayout layout({"-", "-"});
  EXPECT_EQ(layout.step(-1, 1), -1);
  EXPECT_FALSE(layout.isChoosable(0));
  EXPECT_FALSE(layout.isChoosable(2));
}

TEST(CMenuLayout, TheHighlightedEntryAloneIsDrawnLit) {
  CMenuLayout layout({"Factory Setting", "-", "Gentle Bus"});
  CPixelBuffer plain(layout.width(), layout.height()), lit(layout.width(), layout.height());
  layout.draw(plain, -1);
  layout.draw(lit, 2);
  const CRect& first = layout.itemRect(0);
  const CRect& chosen = layout.itemRect(2);
  // A pixel left of the text, inside each entry.
  EXPECT_EQ(plain.at(first.left + 3, first.top + 3), lit.at(first.left + 3, first.top + 3));
  EXPECT_NE(plain.at(chosen.left + 3, chosen.top + 3), lit.at(chosen.left + 3, chosen.top + 3));
  // The text is drawn: some pixel of the entry's text area differs from the face colour.
  const std::uint32_t face = plain.at(first.left + 3, first.top + 3);
  bool inked = false;
  for (int y = first.top; y < first.bottom; ++y)
    for (int x = first.left; x < first.right; ++x) inked = inked || plain.at(x, y) != face;
  EXPECT_TRUE(inked);
}

/// How many rows of r hold a pixel other than the one at (r.left + 1, r.top + 1): the ink's height.
int inkedRows(const CPixelBuffer& p, const CRect& r) {
  const std::uint32_t face = p.at(r.left + 1, r.top + 1);
  int rows = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    bool inked = false;
    for (int x = r.left; x < r.right; ++x) inked = inked || p.at(x, y) != face;
    rows += inked;
  }
  return rows;
}

TEST(CMenuLayout, AtTheEditorsScaleItsSizesHitAreasAndFontGrowAndTheCheckedEntryHasAMark) {
  const std::vector<std::string> items = {"Size: Automatic", "-", "Size: 200%"};
  CMenuLayout normal(items);
  CPixelBuffer normalPicture(normal.width(), normal.height());
  normal.draw(normalPicture, -1);
  const CRect normalText = normal.itemRect(0);
  for (int percent : {125, 150, 200}) {
    SCOPED_TRACE(percent);
    CMenuLayout big(items, 2, percent);
    EXPECT_NEAR(big.width(), normal.width() * percent / 100.0, 2);
    EXPECT_NEAR(big.height(), normal.height() * percent / 100.0, 2);
    for (int i : {0, 2}) {
      const CRect& r = big.itemRect(i);
      EXPECT_NEAR(r.top, normal.itemRect(i).top * percent / 100.0, 2);
      EXPECT_EQ(big.itemAt((r.left + r.right) / 2, (r.top + r.bottom) / 2), i);
    }
    CPixelBuffer picture(big.width(), big.height());
    big.draw(picture, -1);
    // The text is as much taller: the rows of ink in the first entry, past the check margin.
    const CRect text = big.itemRect(0);
    const CRect past(text.left + big.scaled(22), text.top, text.right, text.bottom);
    const CRect normalPast(normalText.left + 22, normalText.top, normalText.right, normalText.bottom);
    EXPECT_NEAR(inkedRows(picture, past), inkedRows(normalPicture, normalPast) * percent / 100.0, 2);
  }
  // The mark is in the margin of the checked entry alone.
  CMenuLayout checked(items, 2);
  EXPECT_EQ(checked.checkedItem(), 2);
  CPixelBuffer marked(checked.width(), checked.height());
  checked.draw(marked, -1);
  auto margin = [](const CRect& r) { return CRect(r.left, r.top, r.left + 22, r.bottom); };
  EXPECT_EQ(inkedRows(marked, margin(checked.itemRect(0))), 0);
  EXPECT_EQ(inkedRows(normalPicture, margin(normal.itemRect(2))), 0);
  EXPECT_GE(inkedRows(marked, margin(checked.itemRect(2))), 6);
}

}  // namespace

// The menu's choosing, as the pop-up surface reports the user: without a display.
namespace {

TEST(CPopupMenuView, ChoosesByClickAndKeysAndIgnoresTheOpeningRelease) {
  const std::vector<std::string> items = {"Factory Setting", "-", "Gentle Bus", "Vocal Rider"};
  CMenuLayout layout(items);
  const CRect first = layout.itemRect(0), third = layout.itemRect(2);
  const int x = (first.left + first.right) / 2;
  using O = CPopupMenuView::Outcome;
  struct Case {
    const char* what;
    std::vector<std::function<void(CPopupMenuView&)>> acts;
    O outcome;
    int chosen;
  } const cases[] = {
      // The release of the click that opened the menu, where the pointer still is: no choice.
      {"opening release",
       {[&](CPopupMenuView& m) { m.onSurfaceMouseUp(x, first.top + 5, kWindowLeftButton); }},
       O::kOpen,
       -1},
      {"moved then released",
       {[&](CPopupMenuView& m) { m.onSurfaceMouseMoved(x, third.top + 5); },
        [&](CPopupMenuView& m) { m.onSurfaceMouseUp(x, third.top + 5, kWindowLeftButton); }},
       O::kChosen,
       2},
      {"press and release inside",
       {[&](CPopupMenuView& m) { m.onSurfaceMouseDown(x, first.top + 5, kWindowLeftButton); },
        [&](CPopupMenuView& m) { m.onSurfaceMouseUp(x, first.top + 5, kWindowLeftButton); }},
       O::kChosen,
       0},
      {"press outside",
       {[&](CPopupMenuView& m) { m.onSurfaceMouseDown(-5, -5, kWindowLeftButton); }},
       O::kDismissed,
       -1},
      {"down down return",
       {[](CPopupMenuView& m) { m.onSurfaceKey(SurfaceKey::kDown, 0); },
        [](CPopupMenuView& m) { m.onSurfaceKey(SurfaceKey::kDown, 0); },
        [](CPopupMenuView& m) { m.onSurfaceKey(SurfaceKey::kReturn, '\r'); }},
       O::kChosen,
       2},
      {"end space",
       {[](CPopupMenuView& m) { m.onSurfaceKey(SurfaceKey::kEnd, 0); },
        [](CPopupMenuView& m) { m.onSurfaceKey(SurfaceKey::kSpace, ' '); }},
       O::kChosen,
       3},
      {"return with nothing lit",
       {[](CPopupMenuView& m) { m.onSurfaceKey(SurfaceKey::kReturn, '\r'); }},
       O::kOpen,
       -1},
      {"escape", {[](CPopupMenuView& m) { m.onSurfaceKey(SurfaceKey::kEscape, 0); }}, O::kDismissed, -1},
  };
  for (const Case& c : cases) {
    CPopupMenuView menu(items);
    menu.onSurfaceShown(x, first.top + 5);  // opened under the pointer
    for (const auto& act : c.acts) act(menu);
    EXPECT_EQ(menu.outcome(), c.outcome) << c.what;
    if (c.outcome == O::kChosen) {
      EXPECT_EQ(menu.highlighted(), c.chosen) << c.what;
    }
  }
}

TEST(CPopupMenuView, AWindowWithoutASurfaceChoosesNothing) {
  std::vector<std::uint32_t> pixels(20 * 20);
  OffscreenWindow window(20, 20, pixels.data(), nullptr);
  EXPECT_EQ(CPopupMenuView({"A", "B"}).run(window, 0, 0), -1);
}

}  // namespace
