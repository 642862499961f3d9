// A knob shown as a strip of subPixmaps pictures, frame floor(v * (n - 1)) for value v.
//
// The hand on it, every change reported to the listener inside an edit gesture (beginEdit ...
// endEdit) for the host:
// - a left-button drag up (value up) or down: kDragRange pixels for the whole travel, ten times
//   that (kFineDragScale) while Shift is held; pressing or releasing Shift during a drag changes
//   the speed from where the knob stands, without a jump. The whole drag is one gesture.
// - the wheel: kWheelStep of the travel per notch, kFineWheelStep with Shift held. Each wheel
//   event is a gesture of its own (begin, one report, end): hosts record it as one touch, and a
//   run of notches needs no timer to decide when it ends. A notch that cannot move the knob (at an
//   end of its travel) sends nothing.
// - Ctrl+left click: back to the default value, as one gesture.
// Drags and the wheel start from the value the knob shows: one outside 0..1 from the nearer end,
// NaN from 0.
#pragma once

#include "toolkit/CControl.h"

class CAnimKnob : public CControl {
public:
  CAnimKnob(const CRect& size, CControlListener* listener, long tag, int subPixmaps, int heightOfOneImage,
            CBitmap* background, const CPoint& offset);

  void draw(CDrawContext* context) override;
  bool onMouseDown(const CPoint& where, long buttons) override;
  void onMouseMoved(const CPoint& where, long buttons) override;
  void onMouseUp(const CPoint& where, long buttons) override;
  bool onMouseWheel(const CPoint& where, float notches, long buttons) override;

  /// Pixels of vertical movement for the whole travel.
  static constexpr float kDragRange = 200.0f;
  /// The drag's speed with Shift held, as a part of the normal speed.
  static constexpr float kFineDragScale = 0.1f;
  /// Travel per wheel notch, without and with Shift.
  static constexpr float kWheelStep = 0.01f;
  static constexpr float kFineWheelStep = 0.001f;

private:
  /// The value as shown: clamped to 0..1, NaN as 0.
  float shownValue() const;
  /// Follows the drag to pointer height y at the current speed.
  void dragTo(int y);

  int subPixmaps;
  int heightOfOneImage;
  CPoint offset;
  bool dragging = false;
  bool fine = false;  // the drag runs at the fine speed (Shift held at its last event)
  // The drag's value is anchorValue plus the movement from anchorY at the current speed; a change
  // of speed moves the anchor to the last position seen.
  int anchorY = 0;
  float anchorValue = 0.0f;
  int lastY = 0;
};
