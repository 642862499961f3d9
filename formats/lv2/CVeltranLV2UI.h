// The LV2 UI: the same editor as the VST build's, reached through the editor's narrow interface.
// The UI knows the plug-in only through its ports: a control's change goes to the host through
// the write function (bracketed by ui:touch where the host offers it), the host's port events
// move the controls, the status line and the meters. The presets work as in the VST build: the UI
// holds its own program store, whose programs it applies by writing the control ports.
//
// The UI keeps a parameter table of its own as its picture of the control ports: it converts
// between the editor's positions and the ports' real units with the same curves as the plug-in.
//
// Thread rule: every call comes from the host's UI thread (instantiation, port events, idle,
// show and hide, cleanup), as LV2 requires; the editor's callbacks run inside them.
#pragma once

#include <lv2/ui/ui.h>

#include <memory>

#include "editor/CEditorEffect.h"
#include "editor/CHalvoEditor.h"
#include "formats/lv2/LV2Ports.h"
#include "parameters/ParameterTable.h"
#include "platform/TopLevelWindow.h"
#include "presets/ProgramStore.h"

class CVeltranLV2UI : public CEditorEffect, private ProgramHost {
public:
  /// Takes the host's write function and the features it offers (ui:parent, ui:resize,
  /// ui:touch); opens no window.
  CVeltranLV2UI(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features);
  ~CVeltranLV2UI() override;

  /// Opens the editor inside the host's ui:parent and announces its size through ui:resize.
  /// Returns the editor's X window (the LV2 widget), or null without a parent or a display.
  void* openInParent();
  bool hasParent() const { return parent != nullptr; }
  /// The host reports a port's value (floats only; other formats are ignored).
  void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  /// The host's idle call: the editor handles its window's events and redraws. Non-zero once the
  /// user has closed the UI's own window (ui:showInterface).
  int idle();
  /// ui:showInterface: the editor in a top-level window of its own. 0 on success.
  int show();
  int hide();

  // What the editor sees of its effect.
  void automateParameter(int index, float value) override;
  float parameterValue(int index) override;
  void beginParameterEdit(int index) override;
  void endParameterEdit(int index) override;
  ProgramStore& programStore() override;
  void displayChanged() override;

private:
  // What the program store asks of the effect.
  void applyProgramParameter(int index, float value) override;
  float currentProgramParameter(int index) override;
  void programDisplayChanged() override;
  void programApplied() override;

  /// Stores position value of parameter index, writes its port, shows it in the editor.
  void changeParameter(int index, float value);
  void touchPort(int index, bool grabbed);

  LV2UI_Write_Function write;
  LV2UI_Controller controller;
  void* parent = nullptr;
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;

  ParameterTable parameters;
  ProgramStore programs;
  /// The parameters whose control the user holds: the host's reports of their ports are stale
  /// echoes until the gesture ends, and would make the control jump back.
  bool grabbed[kNumParameters] = {};
  /// The editor's three read-outs (15 to 17), as the host last reported their ports.
  float readouts[3] = {0.0f, 0.0f, 0.0f};
  std::unique_ptr<TopLevelWindow> ownWindow;
  /// Last: it holds a reference to this object as its effect, and goes first.
  CHalvoEditor editor;
};
