// A momentary button: value 1 while it is held down with the pointer inside it, 0 otherwise; the
// listener hears each change. Pressing reports 1; sliding off while held reports 0 (and back on,
// 1 again); letting go reports 0 unless the value is already 0. So one press ends with exactly one
// report of 0, whether the pointer was let go on the button or slid off it.
#pragma once

#include "toolkit/CControl.h"

class CKickButton : public CControl {
public:
  CKickButton(const CRect& size, CControlListener* listener, long tag, int heightOfOneImage,
              CBitmap* background, const CPoint& offset);

  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, long buttons) override;
  void onMouseMoved(const CPoint& where, long buttons) override;
  void onMouseUp(const CPoint& where, long buttons) override;

private:
  void change(float value);

  int heightOfOneImage;
  CPoint offset;
  bool pressed = false;
};
