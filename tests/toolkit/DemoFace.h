// The editor's face (editor/EditorLayout.h) with contents of its own in place of an effect's: the
// library's artwork with every control where the editor puts it and looking as it does there,
// the threshold shown on the status line, "Factory Setting" under a preset menu of three presets,
// the editor's save and maker menus, and meters at rest above zero. For the toolkit's tests, the
// GUI test hosts' face mode, screenshots and the redraw benchmark.
#pragma once

#include <cstdint>

#include "controls/CButtonMenu.h"
#include "controls/CStaticText.h"
#include "editor/EditorLayout.h"
#include "editor/EditorMenus.h"
#include "editor/StatusText.h"
#include "resources/ResourceIds.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CBitmap.h"
#include "toolkit/CFrame.h"
#include "toolkit/CHorizontalSwitch.h"
#include "toolkit/CKickButton.h"
#include "toolkit/CMovieBitmap.h"
#include "toolkit/COnOffButton.h"
#include "toolkit/CParamDisplay.h"

namespace demo_face {

/// Positions of the parameters (by index) for the controls that start from one: the knobs' values
/// are their default values too.
inline constexpr float kParameterValues[kNumParameters] = {0.0f, 0.0f, 0.25f, 0.4f, 0.1f,
                                                           0.6f, 0.5f, 0.0f,  0.0f};
constexpr float kNeedleValue = 0.6f;
constexpr float kTubeValue = 0.7f;
/// The parameter that the status line names (its formatter reads it through a pointer).
inline std::int32_t statusParameter = kThreshold;

struct Face {
  CFrame* frame = nullptr;
  CControl* controls[kNumEditorControls] = {};  // in kEditorLayout's order
  CAnimKnob* knobs[5] = {};                     // threshold, ratio, attack, release, makeup
  CMovieBitmap* needle = nullptr;
  CMovieBitmap* tubes[2] = {};
  CHorizontalSwitch* meterSwitch = nullptr;
  COnOffButton* bypass = nullptr;
  CParamDisplay* status = nullptr;
  CStaticText* presetName = nullptr;
  CButtonMenu* presetMenu = nullptr;
};

/// Builds the face in a new frame (a child of parentWindow, or off-screen with null); listener
/// hears every control that reports, editor (may be null) their edit gestures; the window at
/// scalePercent.
inline Face build(void* parentWindow, CControlListener* listener, AEffGUIEditor* editor = nullptr,
                  int scalePercent = 100) {
  Face f;
  CBitmap* background = new CBitmap(kBitmapBackground);
  f.frame = new CFrame(CRect(0, 0, background->getWidth(), background->getHeight()), parentWindow, editor,
                       scalePercent);
  f.frame->setBackground(background);
  int knobs = 0, tubes = 0;
  buildEditorControls(*f.frame, background, listener,
                      [&](const ControlLayout& row, int index, CControl* control) {
                        f.controls[index] = control;
                        switch (row.kind) {
                          case ControlKind::buttonMenu: {
                            auto* menu = static_cast<CButtonMenu*>(control);
                            if (row.tag == kSaveMenuTag) {
                              for (const char* entry : kSaveMenuEntries) menu->addEntry(entry);
                            } else if (row.tag == kMakerMenuTag) {
                              for (const MakerCommand& command : kMakerMenu) menu->addEntry(command.text);
                            } else {
                              for (const char* entry : {"Factory Setting", "-", "Gentle Bus", "Vocal Rider"})
                                menu->addEntry(entry);
                              f.presetMenu = menu;
                            }
                            break;
                          }
                          case ControlKind::staticText:
                            f.presetName = static_cast<CStaticText*>(control);
                            f.presetName->setText("Factory Setting");
                            break;
                          case ControlKind::paramDisplay:
                            f.status = static_cast<CParamDisplay*>(control);
                            f.status->setStringConvert(formatStatusText, &statusParameter);
                            f.status->setValue(kParameterValues[kThreshold]);
                            break;
                          case ControlKind::animKnob:
                            f.knobs[knobs++] = static_cast<CAnimKnob*>(control);
                            break;
                          case ControlKind::horizontalSwitch:
                            f.meterSwitch = static_cast<CHorizontalSwitch*>(control);
                            break;
                          case ControlKind::onOffButton:
                            if (row.tag == kBypass) f.bypass = static_cast<COnOffButton*>(control);
                            break;
                          case ControlKind::movieBitmap:
                            if (row.tag == kNeedleMeterReadout) {
                              f.needle = static_cast<CMovieBitmap*>(control);
                              f.needle->setValue(kNeedleValue);
                            } else {
                              f.tubes[tubes++] = static_cast<CMovieBitmap*>(control);
                              control->setValue(kTubeValue);
                            }
                            break;
                          case ControlKind::kickButton:
                            break;
                        }
                        if (row.initial != InitialValue::none)
                          setInitialValue(row, control, kParameterValues[row.tag]);
                      });
  background->forget();
  return f;
}

}  // namespace demo_face
