#include "toolkit/CParamDisplay.h"

#include <cstdio>

#include "toolkit/CDrawContext.h"

CParamDisplay::CParamDisplay(const CRect& size, CBitmap* background, long style)
    : CControl(size, nullptr, -1, background), style(style) {}

void CParamDisplay::setStringConvert(CParamDisplayConvert function, void* data) {
  convert = function;
  userData = data;
  setDirty(true);
}

void CParamDisplay::setFont(long id) {
  fontId = id;
  setDirty(true);
}
void CParamDisplay::setFontColor(const CColor& colour) {
  fontColor = colour;
  setDirty(true);
}
void CParamDisplay::setBackColor(const CColor& colour) {
  backColor = colour;
  setDirty(true);
}
void CParamDisplay::setHoriAlign(long align) {
  horiAlign = align;
  setDirty(true);
}
void CParamDisplay::setTxtFace(long face) {
  txtFace = face;
  setDirty(true);
}
void CParamDisplay::setTextTransparency(bool value) {
  textTransparent = value;
  setDirty(true);
}
void CParamDisplay::setStyle(long value) {
  style = value;
  setDirty(true);
}

void CParamDisplay::draw(CDrawContext* context) {
  char text[kTextSize] = {};
  if (convert)
    convert(getValue(), text, userData);
  else
    std::snprintf(text, sizeof text, "%2.2f", static_cast<double>(getValue()));
  text[kTextSize - 1] = 0;
  drawWithText(context, text);
}

void CParamDisplay::drawWithText(CDrawContext* context, const char* text) {
  if (!context || (style & kNoDrawStyle)) return;
  if (background) {
    context->drawBitmap(*background, size, backOffset, transparent);
  } else if (!transparent) {
    context->setFillColor(backColor);
    context->fillRect(CRect(size.left - 1, size.top - 1, size.right, size.bottom));
  }
  if ((style & kNoTextStyle) || !text || !*text) return;
  const CRect clip = context->getClipRect();
  context->setClipRect(clip.intersection(size));
  context->setFont(static_cast<int>(fontId), static_cast<int>(txtFace));
  context->setFontColor(fontColor);
  context->setFillColor(backColor);
  context->drawString(text, size, !textTransparent, static_cast<int>(horiAlign));
  context->setClipRect(clip);
}
