// The plug-in's editor: a fixed window of one background picture with eighteen controls over it.
// The object lives as long as the effect; its window and controls exist only while open.
//
// Thread rule: open, close, idle, the controls' events, the menus and the dialogs run on the
// host's user-interface thread (the window's thread). setParameter may come from any thread the
// host sets parameters on: it only stores the value in this object's own atomics, and the window's
// thread moves the controls and the status line from them at the next idle. No other thread ever
// touches a control or the frame, which close deletes.
#pragma once

#include <atomic>
#include <cstdint>

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CControlListener.h"

class CAnimKnob;
class CBitmap;
class CButtonMenu;
class CEditorEffect;
class CHorizontalSwitch;
class CKickButton;
class CMovieBitmap;
class COnOffButton;
class CParamDisplay;
class CStaticText;

class CHalvoEditor : public AEffGUIEditor, public CControlListener {
public:
  /// Creates no window: holds the background bitmap and sizes the rectangle from it. effect is
  /// the plug-in format's effect object that owns the editor (may be null), link what the editor
  /// reaches of it; link must outlive the editor.
  CHalvoEditor(AudioEffect* effect, CEditorEffect& link);
  ~CHalvoEditor() override;

  /// Builds the frame and the eighteen controls inside parentWindow (null: off-screen). Always true.
  bool open(void* parentWindow) override;
  /// Deletes the frame with every control.
  void close() override;
  /// Moves the controls to the parameters set since the last idle, redraws, then reads the meters.
  void idle() override;
  /// Any thread: remembers value as parameter index's latest and index as the status line's.
  void setParameter(VstInt32 index, float value) override;
  /// A control's edit gesture, passed to the effect through the editor's link.
  void beginEdit(VstInt32 index) override;
  void endEdit(VstInt32 index) override;

  /// Shows the effect's program name in the preset-name display. Window's thread only.
  virtual void refreshPresetName();
  /// Runs the Save-As dialog into newPresetName; true if a name was entered.
  virtual bool askPresetName();

  void valueChanged(CDrawContext* context, CControl* control) override;

  /// Opens url in the default browser; a null url does nothing.
  void openWebPage(const char* url);

  // The menus' actions (tags 10, 11 and 14), as valueChanged runs them for the chosen entry.
  void presetChosen();
  /// Returns whether a preset file was written.
  bool saveChosen();
  void makerChosen();
  /// Refills the preset list from the preset folder (the window is open).
  void fillPresetMenu();

  // Fields. The control pointers are borrowed from the frame and null while the window is closed.
  char newPresetName[256];
  std::atomic<bool> opened;
  /// The parameter whose text the status line shows; the status formatter reads it through a
  /// pointer. Window's thread only (setParameter leaves its index in pendingStatusIndex).
  std::int32_t statusIndex;
  CParamDisplay* statusDisplay;
  CAnimKnob* thresholdKnob;
  CAnimKnob* ratioKnob;
  CAnimKnob* attackKnob;
  CAnimKnob* releaseKnob;
  CAnimKnob* makeupKnob;
  CMovieBitmap* needleMeter;
  CHorizontalSwitch* meterSwitch;
  CButtonMenu* makerMenu;
  CButtonMenu* presetMenu;
  CButtonMenu* saveMenu;
  CStaticText* presetNameText;
  CKickButton* previousButton;
  CKickButton* nextButton;
  COnOffButton* bypassButton;
  COnOffButton* modeButton;
  CMovieBitmap* leftTube;
  CMovieBitmap* rightTube;
  CBitmap* background;

private:
  /// The control that shows parameter index (1 to 8), or null.
  CControl* parameterControl(int index) const;
  /// Applies what setParameter left since the last idle; window's thread.
  void applyPendingParameters();
  void forgetPendingParameters();

  CEditorEffect& link;
  /// The controls of parameters 1 to 8 by index (borrowed, null while closed).
  CControl* parameterControls[9] = {};

  // Left by setParameter for the window's thread. A value is stored before its bit is set, and
  // the bits are taken all at once, so the idle never sees a bit without its value.
  static constexpr int kParameterSlots = 9;
  std::atomic<float> latestValue[kParameterSlots];
  std::atomic<std::uint32_t> pendingParameters{0};
  std::atomic<std::int32_t> pendingStatusIndex{1};
  std::atomic<bool> statusPending{false};
  std::atomic<bool> redrawPending{false};
};
