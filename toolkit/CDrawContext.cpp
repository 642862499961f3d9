#include "toolkit/CDrawContext.h"

#include <algorithm>

#include "toolkit/CBitmap.h"
#include "toolkit/CFontRenderer.h"

namespace {

struct FontDefinition {
  int id;
  int pixelSize;
  bool bold;
};

constexpr FontDefinition kFonts[] = {
    {kSystemFont, 12, true},
    {kNormalFontSmaller, 10, false},
};

constexpr std::uint32_t kMagenta = 0x00FF00FFu;

std::uint32_t blend(std::uint32_t dst, std::uint32_t src) {
  const unsigned a = src >> 24;
  if (a == 255) return src;
  auto mix = [a](unsigned d, unsigned s) { return (d * (255 - a) + s * a + 127) / 255; };
  return 0xFF000000u | (mix((dst >> 16) & 0xFF, (src >> 16) & 0xFF) << 16) |
         (mix((dst >> 8) & 0xFF, (src >> 8) & 0xFF) << 8) | mix(dst & 0xFF, src & 0xFF);
}

}  // namespace

CDrawContext::CDrawContext(CPixelBuffer& target, int drawScale)
    : target(target), scale(drawScale == 2 ? 2 : 1) {
  resetClipRect();
}

void CDrawContext::setClipRect(const CRect& r) {
  clip = r.intersection(CRect(0, 0, target.getWidth() / scale, target.getHeight() / scale));
  deviceClip = toDevice(clip);
}

void CDrawContext::resetClipRect() {
  setClipRect(CRect(0, 0, target.getWidth() / scale, target.getHeight() / scale));
}

void CDrawContext::fillRect(const CRect& r) {
  const CRect area = toDevice(CRect(r.left + 1, r.top + 1, r.right, r.bottom)).intersection(deviceClip);
  const std::uint32_t p = fillColor.toPixel();
  for (int y = area.top; y < area.bottom; ++y) {
    std::uint32_t* row = target.row(y);
    if (fillColor.alpha == 255) {
      std::fill(row + area.left, row + area.right, p);
      continue;
    }
    for (int x = area.left; x < area.right; ++x) row[x] = blend(row[x], p);
  }
}

void CDrawContext::setFont(int fontId, int face) {
  for (const FontDefinition& f : kFonts) {
    if (f.id != fontId) continue;
    fontSize = f.pixelSize;
    fontBold = f.bold || (face & kBoldFace);
    return;
  }
}

int CDrawContext::getStringWidth(const char* text) {
  const int width = CFontRenderer::instance().textWidth(text, CFontStyle{fontSize * scale, fontBold});
  return (width + scale - 1) / scale;
}

void CDrawContext::drawString(const char* text, const CRect& units, bool opaque, int align) {
  if (!text) return;
  if (opaque) fillRect(units);
  // Laid out in the buffer's pixels, with the font at its size there: sharp, not a blow-up.
  const CRect r = toDevice(units);
  CFontRenderer& fonts = CFontRenderer::instance();
  const CFontStyle style{fontSize * scale, fontBold};
  const int width = fonts.textWidth(text, style);
  int x = r.left;
  if (align == kCenterText)
    x = r.left + (r.width() - width) / 2;
  else if (align == kRightText)
    x = r.right - width;
  const int ascent = fonts.ascent(style), descent = fonts.descent(style);
  const int baseline = r.top + (r.height() - (ascent + descent)) / 2 + ascent;
  fonts.drawText(target, deviceClip, x, baseline, text, style, fontColor);
}

void CDrawContext::drawBitmap(const CBitmap& bitmap, const CRect& destUnits, const CPoint& sourceUnits,
                              bool transparent) {
  const CPixelBuffer& src = bitmap.getPixels(scale);
  const CRect dest = toDevice(destUnits);
  const CPoint source(sourceUnits.x * scale, sourceUnits.y * scale);
  // The part of dest that the source covers, then the part of that which is visible.
  CRect area =
      dest.intersection(CRect(dest.left - source.x, dest.top - source.y,
                              dest.left - source.x + src.getWidth(), dest.top - source.y + src.getHeight()));
  area = area.intersection(deviceClip);
  const int dx = source.x - dest.left, dy = source.y - dest.top;
  for (int y = area.top; y < area.bottom; ++y) {
    const std::uint32_t* from = src.row(y + dy) + dx;
    std::uint32_t* to = target.row(y);
    if (!transparent) {
      for (int x = area.left; x < area.right; ++x) to[x] = from[x] | 0xFF000000u;
      continue;
    }
    for (int x = area.left; x < area.right; ++x) {
      const std::uint32_t p = from[x];
      if ((p & 0x00FFFFFFu) == kMagenta) continue;
      to[x] = blend(to[x], p);
    }
  }
}
