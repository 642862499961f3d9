#include "editor/EditorLayout.h"

#include "controls/CButtonMenu.h"
#include "controls/CStaticText.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CMovieBitmap.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"

namespace {

constexpr CColor kPresetNameColour{0, 255, 255, 255};
constexpr CColor kStatusColour{187, 187, 187, 255};
constexpr int kArialBold12 = 0;
constexpr int kArial10 = 5;
constexpr long kAlignLeft = 0;

CControl* createControl(const ControlLayout& row, CBitmap* bitmap, CBitmap* background,
                        CControlListener* listener) {
  const int frameHeight = bitmap ? bitmap->getHeight() / row.frames : 0;
  const CRect strip(row.rect.left, row.rect.top, row.rect.left + (bitmap ? bitmap->getWidth() : 0),
                    row.rect.top + frameHeight);
  const CPoint origin(0, 0);
  switch (row.kind) {
    case ControlKind::buttonMenu:
      return new CButtonMenu(row.rect, listener, row.tag, nullptr, nullptr, kPopupStyle);
    case ControlKind::staticText: {
      auto* text = new CStaticText(row.rect, nullptr, 0);
      text->setFont(kArialBold12);
      text->setTxtFace(kBoldFace);
      text->setFontColor(kPresetNameColour);
      return text;
    }
    case ControlKind::kickButton:
      return new CKickButton(strip, listener, row.tag, frameHeight, bitmap, origin);
    case ControlKind::paramDisplay: {
      // The status line draws the background's own pixels under its text.
      auto* display = new CParamDisplay(row.rect, background, 0);
      display->setBackOffset(CPoint(row.rect.left, row.rect.top));
      display->setHoriAlign(kAlignLeft);
      display->setFont(kArial10);
      display->setFontColor(kStatusColour);
      return display;
    }
    case ControlKind::onOffButton:
      return new COnOffButton(strip, listener, row.tag, bitmap, 0);
    case ControlKind::animKnob:
      return new CAnimKnob(strip, listener, row.tag, row.frames, frameHeight, bitmap, origin);
    case ControlKind::horizontalSwitch:
      return new CHorizontalSwitch(strip, listener, row.tag, row.frames, frameHeight, row.positions, bitmap,
                                   origin);
    case ControlKind::movieBitmap:
      return new CMovieBitmap(strip, listener, row.tag, row.frames, frameHeight, bitmap, origin);
  }
  return nullptr;
}

}  // namespace

void buildEditorControls(CFrame& frame, CBitmap* background, CControlListener* listener,
                         const EditorControlBinder& bind) {
  // Each bitmap that a row names, loaded once; the controls keep their own references.
  int ids[kNumEditorControls] = {};
  CBitmap* bitmaps[kNumEditorControls] = {};
  int loaded = 0;
  auto bitmapOf = [&](int id) -> CBitmap* {
    for (int i = 0; i < loaded; ++i)
      if (ids[i] == id) return bitmaps[i];
    return nullptr;
  };
  for (const ControlLayout& row : kEditorLayout)
    if (row.bitmap != 0 && !bitmapOf(row.bitmap)) {
      ids[loaded] = row.bitmap;
      bitmaps[loaded++] = new CBitmap(row.bitmap);
    }

  for (int i = 0; i < kNumEditorControls; ++i) {
    const ControlLayout& row = kEditorLayout[i];
    CControl* control = createControl(row, bitmapOf(row.bitmap), background, listener);
    bind(row, i, control);
    frame.addView(control);
  }
  for (int i = 0; i < loaded; ++i) bitmaps[i]->forget();
}

void setInitialValue(const ControlLayout& row, CControl* control, float value) {
  if (row.initial == InitialValue::none) return;
  control->setValue(value);
  if (row.initial == InitialValue::valueAndDefault) control->setDefaultValue(value);
}
