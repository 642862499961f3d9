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
#include <functional>

#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CControlListener.h"

class CAnimKnob;
class CBitmap;
class CButtonMenu;
class CEditorEffect;
class CHorizontalSwitch;
class CKeySwitch;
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

  /// The window's rectangle at the scale it has or will open at (see getScalePercent).
  bool getRect(ERect** rect) override;
  /// Builds the frame and the eighteen controls inside parentWindow (null: off-screen), at the
  /// scale of getScalePercent. Where that is not the size getRect last gave, the host is asked for
  /// the new one first; a host that refuses gets the window at the size it has. Always true.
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

  /// The status line's converter with the key control: its text from the effect (naming a key
  /// that is not routed), the others' as formatStatusText gives them. userData is the editor.
  static void statusTextWithKey(float value, char* text, void* userData);

  // The window's scale, in percent (100, 125, 150, 175 or 200). It comes from, in this order: the
  // user's choice (the maker's menu's Size entries, remembered for every instance in the settings
  // file); the host's word (setHostScale); the system (WindowBackend::systemScalePercent for the
  // host's window); else 100. All on the window's thread; an open window follows at its next idle
  // where the host agrees to the new size (requestWindowSize).

  /// The host's word, as a factor (1 is 100%; 0 or less: the host says nothing, or no longer).
  /// What each format calls with the host's scale: VST 2.4 hosts' effVendorSpecific 'PreS' 'AeCs',
  /// LV2's ui:scaleFactor option, VST3's IPlugViewContentScaleSupport::setContentScaleFactor and
  /// CLAP's gui.set_scale.
  void setHostScale(double factor);
  /// The user's choice, 0 for Automatic, written to the settings file for the next instances.
  void setUserScale(int percent);
  int getUserScale() const { return userScale; }
  /// The scale the window has, or opens at.
  int getScalePercent() const;
  /// The window's size in its pixels at a scale.
  int windowWidth(int percent) const;
  int windowHeight(int percent) const;
  /// How the format asks its host to resize the editor's window to width x height pixels (LV2:
  /// ui:resize; VST3: IPlugFrame::resizeView; CLAP: gui request_resize), true if the host did.
  /// Unset: VST 2.4's audioMasterSizeWindow through the effect; an off-screen window always grows.
  std::function<bool(int width, int height)> requestWindowSize;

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
  /// The key control's switch, only for an effect with the key control (null otherwise).
  CKeySwitch* keySwitch = nullptr;
  CBitmap* background;

private:
  /// The control that shows parameter index (1 to 8, the key control's 9), or null.
  CControl* parameterControl(int index) const;
  /// Applies what setParameter left since the last idle; window's thread.
  void applyPendingParameters();
  void forgetPendingParameters();
  /// The user's, else the host's, else the system's scale, else 100.
  int chosenScale() const;
  /// Builds the window in parentWindow at percent.
  void openAt(void* parentWindow, int percent);
  /// Whether the host makes the window the size of percent (or needs not: off-screen).
  bool askForSize(int percent);
  /// Reopens the window at chosenScale() if it differs and the host agrees; idle's.
  void followScale();
  void setRectScale(int percent);
  /// Whether index is the key control of an effect that has it.
  bool isKeyControl(int index) const;
  /// The key's status text changed (a key routed or gone) while the status line shows it: redraw.
  void refreshKeyStatus();

  int userScale = 0;    // 0: Automatic
  int hostScale = 0;    // 0: the host said nothing
  int systemScale = 0;  // 0: not asked yet
  int rectScale = 100;  // the scale of the rectangle getRect gave
  bool scalePending = false;

  CEditorEffect& link;
  /// The controls of parameters 1 to 8 by index (borrowed, null while closed).
  CControl* parameterControls[9] = {};
  /// The key control's status text as the status line last drew it.
  char shownKeyStatus[256] = {};

  // Left by setParameter for the window's thread. A value is stored before its bit is set, and
  // the bits are taken all at once, so the idle never sees a bit without its value. The last
  // slot is the key control's.
  static constexpr int kParameterSlots = 10;
  std::atomic<float> latestValue[kParameterSlots];
  std::atomic<std::uint32_t> pendingParameters{0};
  std::atomic<std::int32_t> pendingStatusIndex{1};
  std::atomic<bool> statusPending{false};
  std::atomic<bool> redrawPending{false};
};
