// What a view draws with: a CPixelBuffer, a clip rectangle and the current fill colour and font.
// Every operation stays inside the clip rectangle and the buffer. UI thread only.
//
// Views draw in units (the 100% layout's pixels); the context puts drawScale device pixels of
// its buffer in each unit, 1 or 2: at 2 a fill covers each unit's four pixels, text is set at
// twice its size and bitmaps draw their 2x pictures. At 1 every operation is the plain one.
#pragma once

#include "toolkit/CColor.h"
#include "toolkit/CPixelBuffer.h"
#include "toolkit/CRect.h"

class CBitmap;

enum CHoriTxtAlign { kLeftText = 0, kCenterText = 1, kRightText = 2 };
enum CTxtFace { kNormalFace = 0, kBoldFace = 1 };
/// Font ids: 0 is Arial 12 bold, 5 is Arial 10.
enum CFontId { kSystemFont = 0, kNormalFontSmaller = 5 };

class CDrawContext {
public:
  /// The buffer holds getWidth() / drawScale by getHeight() / drawScale units; a drawScale other
  /// than 2 is 1.
  explicit CDrawContext(CPixelBuffer& target, int drawScale = 1);

  int getDrawScale() const { return scale; }

  void setClipRect(const CRect& clip);
  const CRect& getClipRect() const { return clip; }
  /// The whole buffer again.
  void resetClipRect();

  void setFillColor(const CColor& colour) { fillColor = colour; }
  /// Fills r without its first column and first row: the pixels from (left + 1, top + 1) up to
  /// (right, bottom) exclusive. This is the rule that drawing code written for this toolkit relies
  /// on (a rectangle grown by one and filled covers exactly the original pixels plus its right and
  /// bottom edges).
  void fillRect(const CRect& r);

  /// An unknown font id leaves the font as it was. A face with kBoldFace draws bold.
  void setFont(int fontId, int face = kNormalFace);
  void setFontColor(const CColor& colour) { fontColor = colour; }
  /// Width of text in the current font, in units (rounded up at drawScale 2).
  int getStringWidth(const char* text);
  /// Draws text on one line in r: centred vertically, placed horizontally by align. With opaque,
  /// r is first filled with the fill colour (by fillRect's rule). Text wider than r is not cut at
  /// r: only the clip rectangle limits it.
  void drawString(const char* text, const CRect& r, bool opaque = false, int align = kCenterText);

  /// Copies the part of bitmap that starts at source to dest. With transparent, pixels of pure
  /// magenta (255, 0, 255) are skipped and pixels with alpha below 255 are blended.
  void drawBitmap(const CBitmap& bitmap, const CRect& dest, const CPoint& source, bool transparent = false);

  CPixelBuffer& getTarget() { return target; }

private:
  CPixelBuffer& target;
  /// r in the buffer's pixels.
  CRect toDevice(const CRect& r) const {
    return CRect(r.left * scale, r.top * scale, r.right * scale, r.bottom * scale);
  }

  int scale = 1;
  CRect clip;        // in units
  CRect deviceClip;  // the same in the buffer's pixels
  CColor fillColor = kBlackCColor;
  CColor fontColor = kWhiteCColor;
  int fontSize = 12;
  bool fontBold = true;
};
