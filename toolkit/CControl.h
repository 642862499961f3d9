// A view with a value that the user can change: a tag that tells the listener which control
// spoke, a value (0..1 for every control but option menus, whose value is the chosen entry's
// index) and a default value.
//
// Thread rule: setValue and getValue may come from any thread (the effect sets controls from
// whatever thread the host changes parameters on); the value is one atomic float. Everything else
// is UI thread only.
#pragma once

#include <atomic>

#include "toolkit/CView.h"

class CControlListener;

class CControl : public CView {
public:
  CControl(const CRect& size, CControlListener* listener, long tag, CBitmap* background);

  virtual void setValue(float value) { this->value.store(value, std::memory_order_relaxed); }
  virtual float getValue() const { return value.load(std::memory_order_relaxed); }
  virtual void setDefaultValue(float value) { defaultValue = value; }
  virtual float getDefaultValue() const { return defaultValue; }
  long getTag() const { return tag; }
  void setTag(long value) { tag = value; }
  CControlListener* getListener() const { return listener; }
  void setListener(CControlListener* value) { listener = value; }

  /// Also dirty while the value differs from the one last drawn, so a changed value is shown at
  /// the next idle without anyone marking the control.
  bool isDirty() const override;
  void setDirty(bool value = true) override;
  bool takesClicks() const override { return true; }

protected:
  /// The edit gesture on the control's tag, through the frame's editor to the effect and the host.
  void beginEdit();
  void endEdit();
  /// Tells the listener that the user changed the value.
  void notify();
  /// Draws frame frameIndex of the background strip (frames of frameHeight pixels stacked top to
  /// bottom), starting offset into the strip; transparent per the view's flag.
  void drawStripFrame(CDrawContext* context, int frameIndex, int frameHeight, const CPoint& offset);
  /// A click with a modifier is offered to the listener first; true if it took the click.
  bool modifierClickTaken(long buttons);

  CControlListener* listener;
  long tag;
  float defaultValue = 0.5f;

private:
  std::atomic<float> value{0.0f};
  float lastDrawnValue = 0.0f;
};
