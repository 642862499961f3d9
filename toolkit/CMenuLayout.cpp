#include "toolkit/CMenuLayout.h"

#include <algorithm>
#include <cmath>

#include "toolkit/CDrawContext.h"
#include "toolkit/CFontRenderer.h"

namespace {

// Pixels at 100%, close to a classic Windows menu at 96 dpi so that both systems look alike.
constexpr int kBorder = 2;  // one dark line and one pixel of face colour
constexpr int kEntryHeight = 20;
constexpr int kSeparatorHeight = 7;
constexpr int kTextLeft = 22;  // room a Windows menu keeps for check marks
constexpr int kTextRight = 24;
constexpr int kMinimumWidth = 100;
constexpr int kMenuFontSize = 12;
constexpr int kCheckSize = 9;  // the check mark's box, centred in the margin before the text

constexpr CColor kFaceColour{242, 242, 242, 255};
constexpr CColor kFrameColour{151, 151, 151, 255};
constexpr CColor kTextColour{0, 0, 0, 255};
constexpr CColor kHighlightColour{51, 153, 255, 255};
constexpr CColor kHighlightTextColour{255, 255, 255, 255};
constexpr CColor kSeparatorColour{215, 215, 215, 255};

bool isSeparator(const std::string& item) {
  return item == "-";
}

double distanceToSegment(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((px - ax) * dx + (py - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A check mark in box: two strokes, a short one down to the bottom third and a long one up to
// the top right, width thickness, its edge blended over what is there.
void drawCheckMark(CPixelBuffer& target, const CRect& box, const CColor& colour, double thickness) {
  const double w = box.width(), h = box.height();
  const double ax = box.left + 0.05 * w, ay = box.top + 0.5 * h;
  const double bx = box.left + 0.38 * w, by = box.top + 0.85 * h;
  const double cx = box.left + 0.95 * w, cy = box.top + 0.12 * h;
  for (int y = std::max(box.top - 1, 0); y < std::min(box.bottom + 1, target.getHeight()); ++y)
    for (int x = std::max(box.left - 1, 0); x < std::min(box.right + 1, target.getWidth()); ++x) {
      const double px = x + 0.5, py = y + 0.5;
      const double d =
          std::min(distanceToSegment(px, py, ax, ay, bx, by), distanceToSegment(px, py, bx, by, cx, cy));
      const double cover = std::clamp(thickness / 2 - d + 0.5, 0.0, 1.0);
      if (cover <= 0) continue;
      const CColor under = CColor::fromPixel(target.at(x, y));
      auto mix = [cover](int a, int b) {
        return static_cast<unsigned char>(std::lround(a + (b - a) * cover));
      };
      target.set(x, y,
                 CColor{mix(under.red, colour.red), mix(under.green, colour.green),
                        mix(under.blue, colour.blue), 255}
                     .toPixel());
    }
}

}  // namespace

CMenuLayout::CMenuLayout(const std::vector<std::string>& items, int checked, int scalePercent)
    : items(items), checked(checked), scalePercent(std::clamp(scalePercent, 100, 200)) {
  CFontRenderer& fonts = CFontRenderer::instance();
  const CFontStyle font{scaled(kMenuFontSize), false};
  int widest = 0;
  for (const std::string& item : items)
    if (!isSeparator(item)) widest = std::max(widest, fonts.textWidth(item.c_str(), font));
  const int border = scaled(kBorder);
  totalWidth =
      std::max(scaled(kMinimumWidth), border + scaled(kTextLeft) + widest + scaled(kTextRight) + border);
  int y = border;
  for (const std::string& item : items) {
    const int h = scaled(isSeparator(item) ? kSeparatorHeight : kEntryHeight);
    rects.emplace_back(border, y, totalWidth - border, y + h);
    y += h;
  }
  totalHeight = y + border;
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
  const CFontStyle font{scaled(kMenuFontSize), false};
  const int line = scaled(1);  // the frame's and the separators' lines
  // fillRect leaves out the first row and column: every rectangle below starts one pixel early.
  context.setFillColor(kFrameColour);
  context.fillRect(CRect(-1, -1, totalWidth, totalHeight));
  context.setFillColor(kFaceColour);
  context.fillRect(CRect(line - 1, line - 1, totalWidth - line, totalHeight - line));
  const int entryHeight = scaled(kEntryHeight);
  const int baselineOffset =
      (entryHeight - fonts.ascent(font) - fonts.descent(font)) / 2 + fonts.ascent(font);
  for (size_t i = 0; i < items.size(); ++i) {
    const CRect& r = rects[i];
    if (isSeparator(items[i])) {
      const int y = r.top + scaled(kSeparatorHeight) / 2;
      context.setFillColor(kSeparatorColour);
      context.fillRect(CRect(r.left + line, y - line, r.right - line - 1, y));
      continue;
    }
    const bool lit = static_cast<int>(i) == highlighted;
    if (lit) {
      context.setFillColor(kHighlightColour);
      context.fillRect(CRect(r.left - 1, r.top - 1, r.right, r.bottom));
    }
    const CColor& ink = lit ? kHighlightTextColour : kTextColour;
    if (static_cast<int>(i) == checked) {
      const int size = scaled(kCheckSize);
      const int left = r.left + (scaled(kTextLeft) - size) / 2, top = r.top + (r.height() - size) / 2;
      drawCheckMark(target, CRect(left, top, left + size, top + size), ink, 1.6 * scalePercent / 100.0);
    }
    fonts.drawText(target, r, r.left + scaled(kTextLeft), r.top + baselineOffset, items[i].c_str(), font,
                   ink);
  }
}
