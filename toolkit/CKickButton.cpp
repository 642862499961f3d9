#include "toolkit/CKickButton.h"

CKickButton::CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage,
                         CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background), heightOfOneImage(heightOfOneImage), offset(offset) {}

void CKickButton::draw(CDrawContext* context) {
  drawStripFrame(context, getValue() >= 0.5f ? 1 : 0, heightOfOneImage, offset);
}

void CKickButton::change(float value) {
  if (getValue() == value) return;
  setValue(value);
  notify();
}

bool CKickButton::onMouseDown(const CPoint&, long buttons) {
  if (!(buttons & kLButton) || modifierClickTaken(buttons)) return false;
  beginEdit();
  pressed = true;
  setValue(1.0f);
  notify();
  return true;
}

void CKickButton::onMouseMoved(const CPoint& where, long) {
  if (pressed) change(size.pointInside(where) ? 1.0f : 0.0f);
}

void CKickButton::onMouseUp(const CPoint&, long) {
  if (!pressed) return;
  pressed = false;
  change(0.0f);
  endEdit();
}
