// The LV2 UI: an adapter of the effect core to LV2's UI interface, showing the same editor as the
// VST build's through the core's CEditorEffect. The UI knows the plug-in only through its ports: a
// control's change goes to the host through the write function (bracketed by ui:touch where the
// host offers it), the host's port events move the controls, the status line and the meters. The
// presets work as in the VST build: the UI's core holds the program store, whose programs it
// applies by writing the control ports, and the program name goes to the plug-in as a message
// (the plug-in keeps it in the host's session, and tells the UI when it opens).
//
// The UI's core is its picture of the control ports: it converts between the editor's positions
// and the ports' real units with the same curves as the plug-in, and takes what the plug-in takes.
// It has the key control, as the plug-in's core does, and its key port. Its own audio path never
// runs; the editor's meters and the key's status follow the read-out ports.
//
// Thread rule: every call comes from the host's UI thread (instantiation, port events, idle,
// show and hide, cleanup), as LV2 requires; the editor's callbacks run inside them.
#pragma once

#include <lv2/ui/ui.h>

#include <memory>

#include "editor/CHalvoEditor.h"
#include "effect/CVeltranEffect.h"
#include "formats/lv2/LV2Messages.h"
#include "formats/lv2/LV2Ports.h"
#include "platform/TopLevelWindow.h"

class CVeltranLV2UI : private CVeltranHostLink {
public:
  /// Takes the host's write function and the features it offers (ui:parent, ui:resize,
  /// ui:touch, urid:map, options with ui:scaleFactor); opens no window.
  CVeltranLV2UI(LV2UI_Write_Function write, LV2UI_Controller controller, const LV2_Feature* const* features);
  ~CVeltranLV2UI() override;

  /// Opens the editor inside the host's ui:parent and announces its size through ui:resize.
  /// Returns the editor's X window (the LV2 widget), or null without a parent or a display.
  void* openInParent();
  bool hasParent() const { return parent != nullptr; }
  /// The host reports a port's value: a float for a control or read-out port, a message from
  /// the plug-in's notification port; others are ignored.
  void portEvent(std::uint32_t port, std::uint32_t size, std::uint32_t format, const void* buffer);
  /// The host's idle call: the editor handles its window's events and redraws. Non-zero once the
  /// user has closed the UI's own window (ui:showInterface).
  int idle();
  /// ui:showInterface: the editor in a top-level window of its own. 0 on success.
  int show();
  int hide();

  CVeltranEffect& core() { return effect; }
  /// The editor, at the host's ui:scaleFactor where it gave one among its options.
  CHalvoEditor& editorObject() { return editor; }

private:
  // What the core asks of the format.
  void automateParameter(int index, float position) override;
  void beginParameterEdit(int index) override;
  void endParameterEdit(int index) override;
  void displayChanged() override;
  void showParameter(int index, float position) override;
  void showProgramName() override;
  bool remoteReadout(int index, float& value) override;

  void touchPort(int index, bool grabbed);
  /// Sends a message to the plug-in: the program name, or (name null) a request for it.
  void sendMessage(const char* name);
  /// Sends the program name unless it is the one last sent or received.
  void sendProgramName();
  /// Asks the plug-in for its program name, the first time only.
  void askForProgramName();

  LV2UI_Write_Function write;
  LV2UI_Controller controller;
  void* parent = nullptr;
  const LV2UI_Resize* resize = nullptr;
  const LV2UI_Touch* touch = nullptr;

  bool hasUrids = false;
  lv2messages::Urids urids{};
  LV2_Atom_Forge forge{};
  bool askedForName = false;
  /// The program name the plug-in was last told or told us.
  char sharedName[lv2messages::kNameSize] = {};
  /// The parameters whose control the user holds: the host's reports of their ports are stale
  /// echoes until the gesture ends, and would make the control jump back.
  bool grabbed[kKeyControlIndex + 1] = {};
  /// The editor's three read-outs (15 to 17), as the host last reported their ports.
  float readouts[3] = {0.0f, 0.0f, 0.0f};
  /// The key routed port as the host last reported it (the core's read-out kKeyRoutedReadout);
  /// 1 until it reports one, as the plug-in's core says before its first block.
  float keyRouted = 1.0f;
  std::unique_ptr<TopLevelWindow> ownWindow;
  CVeltranEffect effect;
  /// Last: it holds a reference to the core as its effect, and goes first.
  CHalvoEditor editor;
};
