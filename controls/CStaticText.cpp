#include "controls/CStaticText.h"

#include <cstring>

#include "toolkit/CDrawContext.h"

CStaticText::CStaticText(const CRect& size, CBitmap* background, long style)
    : CParamDisplay(size, background, style) {
  text[0] = 0;
}

CStaticText::~CStaticText() = default;

void CStaticText::setText(const char* newText) {
  const size_t length = newText ? strnlen(newText, kTextSize - 1) : 0;
  if (length) std::memcpy(text, newText, length);
  text[length] = 0;
  setDirty(true);
}

void CStaticText::draw(CDrawContext* context) {
  if (!context || (style & kNoDrawStyle)) return;
  // The toolkit's fill of the grown rectangle R covers the control's pixels plus its right column
  // and bottom row: from (left, top) to (right, bottom), both included.
  const CRect grown = size.grown(1);
  context->setFillColor(kWhiteCColor);
  context->fillRect(grown);
  if (!transparent) {
    context->setFillColor(backColor);
    context->fillRect(grown);
  }
  if (!(style & kNoTextStyle) && text[0]) {
    const CRect clip = context->getClipRect();
    context->setClipRect(clip.intersection(grown));
    context->setFont(static_cast<int>(fontId), static_cast<int>(txtFace));
    context->setFontColor(fontColor);
    context->drawString(text, grown, !textTransparent, static_cast<int>(horiAlign));
    context->setClipRect(clip);
  }
  setDirty(false);
}
