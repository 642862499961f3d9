#include "toolkit/CMenuLayout.h"

#include <algorithm>

#include "toolkit/CDrawContext.h"
#include "toolkit/CFontRenderer.h"

namespace {

// Pixels, close to a classic Windows menu at 96 dpi so that both systems look alike.
constexpr int kBorder = 2;  // one dark line and one pixel of face colour
constexpr int kEntryHeight = 20;
constexpr int kSeparatorHeight = 7;
constexpr int kTextLeft = 22;  // room a Windows menu keeps for check marks
constexpr int kTextRight = 24;
constexpr int kMinimumWidth = 100;
constexpr CFontStyle kMenuFont{12, false};

constexpr CColor kFaceColour{242, 242, 242, 255};
constexpr CColor kFrameColour{151, 151, 151, 255};
constexpr CColor kTextColour{0, 0, 0, 255};
constexpr CColor kHighlightColour{51, 153, 255, 255};
constexpr CColor kHighlightTextColour{255, 255, 255, 255};
constexpr CColor kSeparatorColour{215, 215, 215, 255};

bool isSeparator(const std::string& item) {
  return item == "-";
}

}  // namespace

CMenuLayout::CMenuLayout(const std::vector<std::string>& items) : items(items) {
  CFontRenderer& fonts = CFontRenderer::instance();
  int widest = 0;
  for (const std::string& item : items)
    if (!isSeparator(item)) widest = std::max(widest, fonts.textWidth(item.c_str(), kMenuFont));
  totalWidth = std::max(kMinimumWidth, kBorder + kTextLeft + widest + kTextRight + kBorder);
  int y = kBorder;
  for (const std::string& item : items) {
    const int h = isSeparator(item) ? kSeparatorHeight : kEntryHeight;
    rects.emplace_back(kBorder, y, totalWidth - kBorder, y + h);
    y += h;
  }
  totalHeight = y + kBorder;
}

bool CMenuLayout::isChoosable(int index) const {
  return index >= 0 && index < static_cast<int>(items.size()) &&
         !isSeparator(items[static_cast<size_t>(index)]);
}

int CMenuLayout::itemAt(int x, int y) const {
  const CPoint where(x, y);
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].pointInside(where)) return isChoosable(static_cast<int>(i)) ? static_cast<int>(i) : -1;
  return -1;
}

int CMenuLayout::step(int current, int direction) const {
  const int n = static_cast<int>(items.size());
  if (n == 0) return -1;
  int index = current;
  if (index < 0 || index >= n) index = direction > 0 ? -1 : n;
  for (int tries = 0; tries < n; ++tries) {
    index = ((index + (direction > 0 ? 1 : -1)) % n + n) % n;
    if (isChoosable(index)) return index;
  }
  return -1;
}

void CMenuLayout::draw(CPixelBuffer& target, int highlighted) const {
  CDrawContext context(target);
  CFontRenderer& fonts = CFontRenderer::instance();
  // fillRect leaves out the first row and column: every rectangle below starts one pixel early.
  context.setFillColor(kFrameColour);
  context.fillRect(CRect(-1, -1, totalWidth, totalHeight));
  context.setFillColor(kFaceColour);
  context.fillRect(CRect(0, 0, totalWidth - 1, totalHeight - 1));
  const int baselineOffset =
      (kEntryHeight - fonts.ascent(kMenuFont) - fonts.descent(kMenuFont)) / 2 + fonts.ascent(kMenuFont);
  for (size_t i = 0; i < items.size(); ++i) {
    const CRect& r = rects[i];
    if (isSeparator(items[i])) {
      const int y = r.top + kSeparatorHeight / 2;
      context.setFillColor(kSeparatorColour);
      context.fillRect(CRect(r.left + 1, y - 1, r.right - 2, y));
      continue;
    }
    const bool lit = static_cast<int>(i) == highlighted;
    if (lit) {
      context.setFillColor(kHighlightColour);
      context.fillRect(CRect(r.left - 1, r.top - 1, r.right, r.bottom));
    }
    fonts.drawText(target, r, r.left + kTextLeft, r.top + baselineOffset, items[i].c_str(), kMenuFont,
                   lit ? kHighlightTextColour : kTextColour);
  }
}
