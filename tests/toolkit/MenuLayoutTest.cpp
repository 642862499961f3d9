// The geometry and the keyboard walk of the toolkit-drawn pop-up menu, without a display.
#include <gtest/gtest.h>

#include "editor/toolkit/CMenuLayout.h"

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

}  // namespace
