#include "editor/toolkit/CAnimKnob.h"

#include <algorithm>
#include <cmath>

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps,
                     int heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(std::max(subPixmaps, 1)),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

void CAnimKnob::draw(CDrawContext* context) {
  const float v = std::clamp(getValue(), 0.0f, 1.0f);  // NaN passes through clamp; caught below
  const int frameIndex =
      std::isnan(v) ? 0 : static_cast<int>(std::floor(v * static_cast<float>(subPixmaps - 1)));
  drawStripFrame(context, frameIndex, heightOfOneImage, offset);
}

bool CAnimKnob::onMouseDown(const CPoint& where, long buttons) {
  if (!(buttons & kLButton) || modifierClickTaken(buttons)) return false;
  if (buttons & kControl) {
    beginEdit();
    if (getValue() != getDefaultValue()) {
      setValue(getDefaultValue());
      notify();
    }
    endEdit();
    return false;
  }
  // Every knob mode drags straight up and down: the editor asks for nothing else.
  beginEdit();
  dragging = true;
  startY = where.y;
  startValue = getValue();
  return true;
}

void CAnimKnob::onMouseMoved(const CPoint& where, long) {
  if (!dragging) return;
  const float v = std::clamp(startValue + static_cast<float>(startY - where.y) / kDragRange, 0.0f, 1.0f);
  if (v == getValue()) return;
  setValue(v);
  notify();
}

void CAnimKnob::onMouseUp(const CPoint& where, long buttons) {
  if (!dragging) return;
  onMouseMoved(where, buttons);
  dragging = false;
  endEdit();
}
