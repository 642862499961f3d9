#include "toolkit/CControl.h"

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CControlListener.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CFrame.h"

CControl::CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background)
    : CView(size), listener(listener), tag(tag) {
  if (background) setBackground(background);
}

bool CControl::isDirty() const {
  return CView::isDirty() || getValue() != lastDrawnValue;
}

void CControl::setDirty(bool value) {
  CView::setDirty(value);
  if (!value) lastDrawnValue = getValue();
}

void CControl::beginEdit() {
  if (frame && frame->getEditor()) frame->getEditor()->beginEdit(static_cast<VstInt32>(tag));
}

void CControl::endEdit() {
  if (frame && frame->getEditor()) frame->getEditor()->endEdit(static_cast<VstInt32>(tag));
}

void CControl::notify() {
  if (listener) listener->valueChanged(frame ? frame->getDrawContext() : nullptr, this);
}

bool CControl::modifierClickTaken(long buttons) {
  if (!listener || !(buttons & (kShift | kControl | kAlt))) return false;
  return listener->controlModifierClicked(frame ? frame->getDrawContext() : nullptr, this, buttons) != 0;
}

void CControl::drawStripFrame(CDrawContext* context, int frameIndex, int frameHeight, const CPoint& offset) {
  if (!background || !context) return;
  context->drawBitmap(*background, size, CPoint(offset.x, offset.y + frameIndex * frameHeight), transparent);
}
