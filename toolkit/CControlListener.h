// Who hears about a control's changes by the user's hand (the editor).
#pragma once

class CControl;
class CDrawContext;

class CControlListener {
public:
  virtual ~CControlListener() = default;
  /// The user changed control's value (getValue). Runs on the UI thread inside the mouse event.
  virtual void valueChanged(CDrawContext* context, CControl* control) = 0;
  /// A click with Shift, Ctrl or Alt on control: a non-zero answer takes the click away from it.
  virtual long controlModifierClicked(CDrawContext*, CControl*, long) { return 0; }
};
