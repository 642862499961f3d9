#include "controls/CKeySwitch.h"

#include "toolkit/CDrawContext.h"

namespace {

constexpr CColor kFrameColour{96, 96, 96, 255};
constexpr CColor kFaceColour{28, 28, 30, 255};
constexpr CColor kInternalColour{187, 187, 187, 255};  // the status line's grey
constexpr CColor kExternalColour{0, 255, 255, 255};    // the preset name's cyan: listening elsewhere
constexpr int kArial10 = 5;

}  // namespace

CKeySwitch::CKeySwitch(const CRect& size, CControlListener* listener, long tag)
    : CControl(size, listener, tag, nullptr) {}

const char* CKeySwitch::textOf(float value) {
  return value >= 0.5f ? "KEY EXT" : "KEY INT";
}

void CKeySwitch::draw(CDrawContext* context) {
  if (!context) return;
  const bool external = getValue() >= 0.5f;
  // fillRect leaves out its rectangle's first row and column: grown at the top left by one, a
  // fill covers exactly the control, and the face inside it one unit in.
  context->setFillColor(kFrameColour);
  context->fillRect(CRect(size.left - 1, size.top - 1, size.right, size.bottom));
  context->setFillColor(kFaceColour);
  context->fillRect(CRect(size.left, size.top, size.right - 1, size.bottom - 1));
  context->setFont(kArial10, kBoldFace);
  context->setFontColor(external ? kExternalColour : kInternalColour);
  context->drawString(textOf(getValue()), size, false, kCenterText);
  setDirty(false);
}

bool CKeySwitch::onMouseDown(const CPoint&, long buttons) {
  if (!(buttons & kLButton) || modifierClickTaken(buttons)) return false;
  beginEdit();
  setValue(getValue() >= 0.5f ? 0.0f : 1.0f);
  notify();
  endEdit();
  return false;
}
