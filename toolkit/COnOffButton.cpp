#include "toolkit/COnOffButton.h"

#include "toolkit/CBitmap.h"

COnOffButton::COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background,
                           long style)
    : CControl(size, listener, tag, background), style(style) {}

void COnOffButton::draw(CDrawContext* context) {
  if (!background) return;
  drawStripFrame(context, getValue() != 0.0f ? 1 : 0, background->getHeight() / 2, CPoint(0, 0));
}

bool COnOffButton::onMouseDown(const CPoint&, long buttons) {
  if (!(buttons & kLButton) || modifierClickTaken(buttons)) return false;
  beginEdit();
  setValue(getValue() != 0.0f ? 0.0f : 1.0f);
  notify();
  endEdit();
  return false;
}
