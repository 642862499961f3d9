// A picture strip that only shows a value: frame floor(min(v, 1) * (n - 1) + 0.5), frame 0 for
// v <= 0. It takes no clicks; they go to whatever lies below it.
#pragma once

#include "toolkit/CControl.h"

class CMovieBitmap : public CControl {
public:
  CMovieBitmap(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
               CBitmap* background, const CPoint& offset);

  void draw(CDrawContext* context) override;
  bool takesClicks() const override { return false; }

private:
  int subPixmaps;
  int heightOfOneImage;
  CPoint offset;
};
