// A two-state button: a strip of two pictures, frame 1 while the value is not 0. A left click
// toggles the value between 0 and 1 and tells the listener, as one edit gesture.
#pragma once

#include "toolkit/CControl.h"

class COnOffButton : public CControl {
public:
  COnOffButton(const CRect& size, CControlListener* listener, long tag, CBitmap* background, long style = 0);

  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, long buttons) override;

private:
  long style;
};
