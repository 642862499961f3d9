// A knob shown as a strip of subPixmaps pictures, frame floor(v * (n - 1)) for value v. The user
// drags it up (value up) and down, 1/200 of the range per pixel; Ctrl+left click resets it to its
// default value. Every drag is one edit gesture (beginEdit ... endEdit) for the host.
#pragma once

#include "editor/toolkit/CControl.h"

class CAnimKnob : public CControl {
public:
  CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
            CBitmap* background, const CPoint& offset);

  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, long buttons) override;
  void onMouseMoved(const CPoint& where, long buttons) override;
  void onMouseUp(const CPoint& where, long buttons) override;

  /// Pixels of vertical movement for the whole range.
  static constexpr float kDragRange = 200.0f;

private:
  int subPixmaps;
  int heightOfOneImage;
  CPoint offset;
  bool dragging = false;
  int startY = 0;
  float startValue = 0.0f;
};
