// The key control's switch: a small two-state button that draws itself (a framed box with its
// state in words, "KEY INT" or "KEY EXT"), for the editions whose effect has a key input. Drawn
// in units like every view, with the toolkit's text renderer, so it is sharp at every scale. A
// left click toggles it inside one edit gesture, as the on/off buttons do.
#pragma once

#include "toolkit/CControl.h"

class CKeySwitch : public CControl {
public:
  CKeySwitch(const CRect& size, CControlListener* listener, long tag);

  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, long buttons) override;

  /// What the switch reads for value: "KEY EXT" from 0.5 up, else "KEY INT".
  static const char* textOf(float value);
};
