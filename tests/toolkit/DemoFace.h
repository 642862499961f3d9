// A 660 x 289 face made of the library's own artwork, laid out like the plug-in's window: the
// background, five knobs, two on/off switches, the meter switch, the needle, two tubes, a status
// line and the preset name under an invisible menu. For screenshots and the redraw benchmark.
#pragma once

#include <cstdio>

#include "editor/controls/CButtonMenu.h"
#include "editor/controls/CStaticText.h"
#include "editor/toolkit/CAnimKnob.h"
#include "editor/toolkit/CBitmap.h"
#include "editor/toolkit/CFrame.h"
#include "editor/toolkit/CHorizontalSwitch.h"
#include "editor/toolkit/CKickButton.h"
#include "editor/toolkit/CMovieBitmap.h"
#include "editor/toolkit/COnOffButton.h"
#include "editor/toolkit/CParamDisplay.h"
#include "resources/ResourceIds.h"

namespace demo_face {

inline void formatThreshold(float value, char* text, void*) {
  std::snprintf(text, 256, "Threshold : %.1f dB", static_cast<double>(value * -60.0f));
}

struct Face {
  CFrame* frame = nullptr;
  CAnimKnob* knobs[5] = {};
  CMovieBitmap* needle = nullptr;
  CMovieBitmap* tubes[2] = {};
  CHorizontalSwitch* meterSwitch = nullptr;
  COnOffButton* bypass = nullptr;
  CParamDisplay* status = nullptr;
  CStaticText* presetName = nullptr;
  CButtonMenu* presetMenu = nullptr;
};

/// Builds the face in a new frame (a child of parentWindow, or off-screen with null).
inline Face build(void* parentWindow, CControlListener* listener, AEffGUIEditor* editor = nullptr) {
  Face f;
  CBitmap* background = new CBitmap(kBitmapBackground);
  f.frame = new CFrame(CRect(0, 0, background->getWidth(), background->getHeight()), parentWindow, editor);
  f.frame->setBackground(background);
  CBitmap* knob = new CBitmap(kBitmapKnob);
  CBitmap* bypass = new CBitmap(kBitmapBypassButton);
  CBitmap* needle = new CBitmap(kBitmapNeedleMeter);
  CBitmap* meterSwitch = new CBitmap(kBitmapMeterSwitch);
  CBitmap* mode = new CBitmap(kBitmapModeSwitch);
  CBitmap* tube = new CBitmap(kBitmapTube);
  const CPoint origin(0, 0);

  f.presetName = new CStaticText(CRect(245, 7, 415, 21), nullptr, 0);
  f.presetName->setFont(kSystemFont);
  f.presetName->setTxtFace(kBoldFace);
  f.presetName->setFontColor(CColor{0, 255, 255, 255});
  f.presetName->setText("Factory Setting");
  f.frame->addView(f.presetName);
  f.presetMenu = new CButtonMenu(CRect(245, 7, 415, 21), listener, 10, nullptr, nullptr, kPopupStyle);
  for (const char* entry : {"Factory Setting", "-", "Gentle Bus", "Vocal Rider"})
    f.presetMenu->addEntry(entry);
  f.frame->addView(f.presetMenu);

  f.status = new CParamDisplay(CRect(485, 5, 668, 26), background, 0);
  f.status->setBackOffset(CPoint(485, 5));
  f.status->setHoriAlign(kLeftText);
  f.status->setFont(kNormalFontSmaller);
  f.status->setFontColor(CColor{187, 187, 187, 255});
  f.status->setStringConvert(formatThreshold);
  f.status->setValue(0.25f);
  f.frame->addView(f.status);

  f.bypass = new COnOffButton(CRect(554, 127, 554 + bypass->getWidth(), 127 + bypass->getHeight() / 2),
                              listener, 1, bypass, 0);
  f.frame->addView(f.bypass);
  f.frame->addView(new COnOffButton(CRect(310, 244, 310 + mode->getWidth(), 244 + mode->getHeight() / 2),
                                    listener, 7, mode, 0));
  const CPoint knobAt[5] = {{230, 67}, {230, 183}, {389, 67}, {389, 183}, {544, 183}};
  const float knobValue[5] = {0.25f, 0.4f, 0.1f, 0.6f, 0.5f};
  for (int i = 0; i < 5; ++i) {
    const CRect r(knobAt[i].x, knobAt[i].y, knobAt[i].x + knob->getWidth(),
                  knobAt[i].y + knob->getHeight() / 65);
    f.knobs[i] = new CAnimKnob(r, listener, 2 + i, 65, knob->getHeight() / 65, knob, origin);
    f.knobs[i]->setValue(knobValue[i]);
    f.knobs[i]->setDefaultValue(knobValue[i]);
    f.frame->addView(f.knobs[i]);
  }
  f.meterSwitch =
      new CHorizontalSwitch(CRect(66, 232, 66 + meterSwitch->getWidth(), 232 + meterSwitch->getHeight() / 3),
                            listener, 8, 3, meterSwitch->getHeight() / 3, 3, meterSwitch, origin);
  f.frame->addView(f.meterSwitch);
  f.needle = new CMovieBitmap(CRect(64, 122, 64 + needle->getWidth(), 122 + needle->getHeight() / 100),
                              listener, 15, 100, needle->getHeight() / 100, needle, origin);
  f.needle->setValue(0.6f);
  f.frame->addView(f.needle);
  const int tubeX[2] = {533, 585};
  for (int i = 0; i < 2; ++i) {
    f.tubes[i] =
        new CMovieBitmap(CRect(tubeX[i], 54, tubeX[i] + tube->getWidth(), 54 + tube->getHeight() / 11),
                         listener, 16 + i, 11, tube->getHeight() / 11, tube, origin);
    f.tubes[i]->setValue(0.7f);
    f.frame->addView(f.tubes[i]);
  }
  for (CBitmap* b : {background, knob, bypass, needle, meterSwitch, mode, tube}) b->forget();
  return f;
}

}  // namespace demo_face
