// A row of maxPositions buttons in one picture strip: clicking (or dragging over) column k of n
// sets the value k / (n - 1); the shown frame is floor(v * (subPixmaps - 1) + 0.5).
#pragma once

#include "toolkit/CControl.h"

class CHorizontalSwitch : public CControl {
public:
  CHorizontalSwitch(const CRect& size, CControlListener* listener, long tag, int subPixmaps,
                    int heightOfOneImage, int maxPositions, CBitmap* background, const CPoint& offset);

  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, long buttons) override;
  void onMouseMoved(const CPoint& where, long buttons) override;
  void onMouseUp(const CPoint& where, long buttons) override;

private:
  void follow(const CPoint& where);

  int subPixmaps;
  int heightOfOneImage;
  int maxPositions;
  CPoint offset;
  bool dragging = false;
};
