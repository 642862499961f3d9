#include "toolkit/CAnimKnob.h"

#include <algorithm>
#include <cmath>

CAnimKnob::CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps,
                     int heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(std::max(subPixmaps, 1)),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

float CAnimKnob::shownValue() const {
  const float v = getValue();
  return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
}

void CAnimKnob::draw(CDrawContext* context) {
  const int frameIndex = static_cast<int>(std::floor(shownValue() * static_cast<float>(subPixmaps - 1)));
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
  beginEdit();
  dragging = true;
  fine = (buttons & kShift) != 0;
  anchorY = lastY = where.y;
  anchorValue = shownValue();
  return true;
}

void CAnimKnob::dragTo(int y) {
  lastY = y;
  const float speed = fine ? kFineDragScale : 1.0f;
  const float v = std::clamp(anchorValue + static_cast<float>(anchorY - y) / kDragRange * speed, 0.0f, 1.0f);
  if (v == getValue()) return;
  setValue(v);
  notify();
}

void CAnimKnob::onMouseMoved(const CPoint& where, long buttons) {
  if (!dragging) return;
  const bool nowFine = (buttons & kShift) != 0;
  if (nowFine != fine) {
    // Shift went down or up since the last event: the knob goes on from where it stands.
    fine = nowFine;
    anchorY = lastY;
    anchorValue = shownValue();
  }
  dragTo(where.y);
}

void CAnimKnob::onMouseUp(const CPoint& where, long) {
  if (!dragging) return;
  // At the speed of the last move: a release reported without its modifiers (a lost capture)
  // must not throw the last stretch to the other speed.
  dragTo(where.y);
  dragging = false;
  endEdit();
}

bool CAnimKnob::onMouseWheel(const CPoint&, float notches, long buttons) {
  if (!std::isfinite(notches) || notches == 0.0f) return false;
  const float step = (buttons & kShift) ? kFineWheelStep : kWheelStep;
  const float v = std::clamp(shownValue() + notches * step, 0.0f, 1.0f);
  // Taken even when the knob stands at the end: the host must not scroll its window instead.
  if (v == getValue()) return true;
  beginEdit();
  setValue(v);
  notify();
  endEdit();
  return true;
}
