// The look and the geometry of a pop-up menu that the toolkit draws itself, for window systems
// without a native menu (X11): where each entry lies, which entry a point or an arrow key reaches,
// and the picture of the menu with one entry highlighted, close to a classic Windows menu at 96 dpi
// so that both systems look alike. Separators ("-") are thin lines that can be neither highlighted
// nor chosen. One entry may carry a check mark in the margin before the texts. At a scale (the
// editor's, 100% to 200%) every size is that much larger, the font's among them; the geometry is
// in the menu's own pixels at that scale.
#pragma once

#include <string>
#include <vector>

#include "toolkit/CPixelBuffer.h"
#include "toolkit/CRect.h"

class CMenuLayout {
public:
  /// checked: the entry with a check mark (-1: none); scalePercent: the size, 100 for 96 dpi.
  explicit CMenuLayout(const std::vector<std::string>& items, int checked = -1, int scalePercent = 100);

  int width() const { return totalWidth; }
  int height() const { return totalHeight; }
  /// The entry under (x, y) in menu pixels; -1 over a separator, the border or outside.
  int itemAt(int x, int y) const;
  /// The choosable entry reached from current by one step of direction (+1 down, -1 up), wrapping
  /// around at the ends; from -1 the first (or last) one. -1 if no entry can be chosen.
  int step(int current, int direction) const;
  /// The area of entry index, in menu pixels.
  const CRect& itemRect(int index) const { return rects[static_cast<size_t>(index)]; }
  bool isChoosable(int index) const;
  int checkedItem() const { return checked; }
  /// A size of the 100% menu, in pixels at this menu's scale.
  int scaled(int pixels) const { return (pixels * scalePercent + 50) / 100; }

  /// Draws the whole menu into target (width() x height()), with entry highlighted (-1: none).
  void draw(CPixelBuffer& target, int highlighted) const;

private:
  std::vector<std::string> items;
  std::vector<CRect> rects;
  int checked;
  int scalePercent;
  int totalWidth = 0;
  int totalHeight = 0;
};
