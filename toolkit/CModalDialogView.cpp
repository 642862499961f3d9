#include "toolkit/CModalDialogView.h"

#include <algorithm>
#include <cmath>

#include "platform/WindowBackend.h"
#include "toolkit/CColor.h"
#include "toolkit/CFontRenderer.h"

namespace {

// "MS Sans Serif" 8 point at 96 dots per inch is about 11 pixels; Liberation Sans stands in.
constexpr CFontStyle kDialogFont{11, false};
constexpr CFontStyle kIconFont{22, true};
constexpr int kEditPadding = 3;  // pixels between the edit field's border and its text
constexpr int kLineGap = 2;      // between a text's lines

constexpr CColor kFace{240, 240, 240, 255};
constexpr CColor kText{0, 0, 0, 255};
constexpr CColor kEditBack{255, 255, 255, 255};
constexpr CColor kEditBorder{0, 120, 215, 255};  // the field has the focus for the whole dialog
constexpr CColor kButtonFace{225, 225, 225, 255};
constexpr CColor kButtonBorder{173, 173, 173, 255};
constexpr CColor kDefaultBorder{0, 120, 215, 255};
constexpr CColor kPressedFace{204, 228, 247, 255};
constexpr CColor kPressedBorder{0, 84, 153, 255};
constexpr CColor kIconBlue{0, 120, 215, 255};
constexpr CColor kWarningYellow{252, 204, 0, 255};

void fill(CPixelBuffer& target, const CRect& r, const CColor& colour) {
  const CRect area = r.intersection(CRect(0, 0, target.getWidth(), target.getHeight()));
  for (int y = area.top; y < area.bottom; ++y)
    for (int x = area.left; x < area.right; ++x) target.set(x, y, colour.toPixel());
}

/// A border of width line inside r.
void frame(CPixelBuffer& target, const CRect& r, const CColor& colour, int line = 1) {
  fill(target, CRect(r.left, r.top, r.right, r.top + line), colour);
  fill(target, CRect(r.left, r.bottom - line, r.right, r.bottom), colour);
  fill(target, CRect(r.left, r.top, r.left + line, r.bottom), colour);
  fill(target, CRect(r.right - line, r.top, r.right, r.bottom), colour);
}

int scaleOf(int pixels, int percent) {
  return (pixels * percent + 50) / 100;
}

int baselineCentred(const CRect& r, const CFontStyle& style) {
  CFontRenderer& fonts = CFontRenderer::instance();
  return r.top + (r.height() - fonts.ascent(style) - fonts.descent(style)) / 2 + fonts.ascent(style);
}

/// Paints colour over the pixel at (x, y), covering the fraction cover (0..1) of it.
void blend(CPixelBuffer& target, int x, int y, const CColor& colour, double cover) {
  const CColor under = CColor::fromPixel(target.at(x, y));
  auto mix = [cover](int a, int b) { return static_cast<unsigned char>(std::lround(a + (b - a) * cover)); };
  target.set(
      x, y,
      CColor{mix(under.red, colour.red), mix(under.green, colour.green), mix(under.blue, colour.blue), 255}
          .toPixel());
}

// A filled disc with a soft edge, blended over what is there.
void disc(CPixelBuffer& target, const CRect& r, const CColor& colour) {
  const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0, radius = r.width() / 2.0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, target.getHeight()); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, target.getWidth()); ++x) {
      const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      const double cover = std::clamp(radius - d + 0.5, 0.0, 1.0);
      if (cover <= 0) continue;
      blend(target, x, y, colour, cover);
    }
}

// A warning sign: a rounded yellow triangle pointing up, blended over what is there, with its
// coverage sampled 4 x 4 per pixel.
void triangle(CPixelBuffer& target, const CRect& r, const CColor& colour) {
  const double top = r.top + 1.0, bottom = r.bottom - 1.0, cx = (r.left + r.right) / 2.0;
  const double halfBase = (r.width() - 2) / 2.0;
  for (int y = std::max(r.top, 0); y < std::min(r.bottom, target.getHeight()); ++y)
    for (int x = std::max(r.left, 0); x < std::min(r.right, target.getWidth()); ++x) {
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const double px = x + (sx + 0.5) / 4, py = y + (sy + 0.5) / 4;
          if (py < top || py > bottom) continue;
          if (std::abs(px - cx) <= halfBase * (py - top) / (bottom - top)) ++inside;
        }
      if (inside == 0) continue;
      const double cover = inside / 16.0;
      blend(target, x, y, colour, cover);
    }
}

}  // namespace

CModalDialogView::CModalDialogView(const std::string& caption, int width, int height,
                                   std::vector<CDialogItem> items, int defaultButton, int cancelButton,
                                   int scalePercent)
    : caption(caption),
      scalePercent(std::clamp(scalePercent, 100, 200)),
      totalWidth(scaleOf(width, this->scalePercent)),
      totalHeight(scaleOf(height, this->scalePercent)),
      items(std::move(items)),
      defaultButton(defaultButton),
      cancelButton(cancelButton),
      picture(totalWidth, totalHeight) {
  // From here on the items are in the scaled dialog's pixels, where they are drawn and hit.
  for (CDialogItem& item : this->items) {
    const CRect r = item.rect;
    item.rect = CRect(scaled(r.left), scaled(r.top), scaled(r.right), scaled(r.bottom));
  }
}

void CModalDialogView::draw(CPixelBuffer& target) const {
  CFontRenderer& fonts = CFontRenderer::instance();
  const CFontStyle font{scaled(kDialogFont.pixelSize), kDialogFont.bold};
  const CFontStyle iconFont{scaled(kIconFont.pixelSize), kIconFont.bold};
  const int line = scaled(1);
  fill(target, CRect(0, 0, totalWidth, totalHeight), kFace);
  for (const CDialogItem& item : items) {
    const CRect& r = item.rect;
    switch (item.kind) {
      case CDialogItem::kText: {
        const int lineStep = fonts.ascent(font) + fonts.descent(font) + scaled(kLineGap);
        int baseline = r.top + fonts.ascent(font);
        size_t start = 0;
        for (;;) {
          const size_t end = item.text.find('\n', start);
          const std::string text =
              item.text.substr(start, end == std::string::npos ? std::string::npos : end - start);
          fonts.drawText(target, r, r.left, baseline, text.c_str(), font, kText);
          if (end == std::string::npos) break;
          start = end + 1;
          baseline += lineStep;
        }
        break;
      }
      case CDialogItem::kEdit: {
        fill(target, r, kEditBack);
        frame(target, r, kEditBorder, line);
        // Scrolled horizontally as the user types: the end of the text, with the caret, stays in view.
        const CRect inside(r.left + scaled(kEditPadding), r.top + line, r.right - scaled(kEditPadding),
                           r.bottom - line);
        const int textWidth = fonts.textWidth(typed.c_str(), font);
        const int x = inside.left - std::max(0, textWidth + line - inside.width());
        fonts.drawText(target, inside, x, baselineCentred(r, font), typed.c_str(), font, kText);
        const int caret = x + textWidth;
        fill(target, CRect(caret, r.top + scaled(3), caret + line, r.bottom - scaled(3)).intersection(inside),
             kText);
        break;
      }
      case CDialogItem::kButton: {
        const bool pressed = item.id == pressedButton;
        fill(target, r, pressed ? kPressedFace : kButtonFace);
        if (pressed)
          frame(target, r, kPressedBorder, line);
        else if (item.id == defaultButton)
          frame(target, r, kDefaultBorder, 2 * line);
        else
          frame(target, r, kButtonBorder, line);
        const int w = fonts.textWidth(item.text.c_str(), font);
        fonts.drawText(target, r, r.left + (r.width() - w) / 2, baselineCentred(r, font), item.text.c_str(),
                       font, kText);
        break;
      }
      case CDialogItem::kInformationIcon: {
        disc(target, r, kIconBlue);
        const int w = fonts.textWidth("i", iconFont);
        fonts.drawText(target, r, r.left + (r.width() - w + 1) / 2, baselineCentred(r, iconFont) + line, "i",
                       iconFont, kWhiteCColor);
        break;
      }
      case CDialogItem::kWarningIcon: {
        triangle(target, r, kWarningYellow);
        const int w = fonts.textWidth("!", iconFont);
        fonts.drawText(target, r, r.left + (r.width() - w + 1) / 2, baselineCentred(r, iconFont) + scaled(4),
                       "!", iconFont, kText);
        break;
      }
    }
  }
}

int CModalDialogView::lineHeight() {
  CFontRenderer& fonts = CFontRenderer::instance();
  return fonts.ascent(kDialogFont) + fonts.descent(kDialogFont) + kLineGap;
}

int CModalDialogView::textWidth(const std::string& text) {
  return CFontRenderer::instance().textWidth(text.c_str(), kDialogFont);
}

int CModalDialogView::type(char character) {
  const auto byte = static_cast<unsigned char>(character);
  const bool hasField = std::any_of(items.begin(), items.end(),
                                    [](const CDialogItem& i) { return i.kind == CDialogItem::kEdit; });
  // Single-byte text: the printable ASCII and Latin-1 characters that a key gives.
  if (hasField && byte >= 0x20 && byte != 0x7F && typed.size() < kMaxEditLength) typed += character;
  return 0;
}

int CModalDialogView::pressKey(SurfaceKey key) {
  switch (key) {
    case SurfaceKey::kReturn:
      return defaultButton;
    case SurfaceKey::kEscape:
      return cancelButton;
    case SurfaceKey::kBackspace:
      if (!typed.empty()) typed.pop_back();
      return 0;
    default:
      return 0;
  }
}

int CModalDialogView::buttonAt(int x, int y) const {
  for (const CDialogItem& item : items)
    if (item.kind == CDialogItem::kButton && item.rect.pointInside(CPoint(x, y))) return item.id;
  return 0;
}

int CModalDialogView::run(void* ownerWindow) {
  result = 0;
  pressedButton = 0;
  draw(picture);
  std::unique_ptr<ModalSurface> shown =
      ModalSurface::createModalWindow(caption, totalWidth, totalHeight, picture.data(), this, ownerWindow);
  if (!shown) return cancelButton;
  surface = shown.get();
  const bool ended = shown->run();
  surface = nullptr;
  return ended && result ? result : cancelButton;
}

void CModalDialogView::repaint() {
  draw(picture);
  if (surface) surface->present();
}

void CModalDialogView::finish(int button) {
  result = button;
  if (surface) surface->endModal();
}

void CModalDialogView::onSurfaceShown(int, int) {}

void CModalDialogView::onSurfaceKey(SurfaceKey key, char character) {
  const int chosen = pressKey(key);
  if (!chosen && character) type(character);
  repaint();
  if (chosen) finish(chosen);
}

void CModalDialogView::onSurfaceMouseDown(int x, int y, int button) {
  if (button != kWindowLeftButton) return;
  pressedButton = buttonAt(x, y);
  repaint();
}

void CModalDialogView::onSurfaceMouseMoved(int, int) {}

void CModalDialogView::onSurfaceMouseUp(int x, int y, int button) {
  if (button != kWindowLeftButton || !pressedButton) return;
  const int chosen = buttonAt(x, y) == pressedButton ? pressedButton : 0;
  pressedButton = 0;
  repaint();
  if (chosen) finish(chosen);
}

void CModalDialogView::onSurfaceCloseRequest() {
  finish(cancelButton);
}
