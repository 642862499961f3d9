#include "toolkit/CHorizontalSwitch.h"

#include <algorithm>
#include <cmath>

CHorizontalSwitch::CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, int subPixmaps,
                                     int heightOfOneImage, int maxPositions, CBitmap* background,
                                     const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(std::max(subPixmaps, 1)),
      heightOfOneImage(heightOfOneImage),
      maxPositions(std::max(maxPositions, 1)),
      offset(offset) {}

void CHorizontalSwitch::draw(CDrawContext* context) {
  const float v = std::clamp(getValue(), 0.0f, 1.0f);
  const int frameIndex =
      std::isnan(v) ? 0 : static_cast<int>(std::floor(v * static_cast<float>(subPixmaps - 1) + 0.5f));
  drawStripFrame(context, frameIndex, heightOfOneImage, offset);
}

void CHorizontalSwitch::follow(const CPoint& where) {
  if (size.width() <= 0) return;
  const int column = std::clamp((where.x - size.left) * maxPositions / size.width(), 0, maxPositions - 1);
  const float v = maxPositions > 1 ? static_cast<float>(column) / static_cast<float>(maxPositions - 1) : 0.0f;
  if (v == getValue()) return;
  setValue(v);
  notify();
}

bool CHorizontalSwitch::onMouseDown(const CPoint& where, long buttons) {
  if (!(buttons & kLButton) || modifierClickTaken(buttons)) return false;
  beginEdit();
  dragging = true;
  follow(where);
  return true;
}

void CHorizontalSwitch::onMouseMoved(const CPoint& where, long) {
  if (dragging) follow(where);
}

void CHorizontalSwitch::onMouseUp(const CPoint&, long) {
  if (!dragging) return;
  dragging = false;
  endEdit();
}
