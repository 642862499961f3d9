// What the editor sees of its effect: parameters with automation, their values and the meter
// read-outs, edit gestures, the program store and the host's display. One narrow interface, so
// that any plug-in format's effect or UI can drive the same editor.
//
// Threads: every call comes from the editor's window thread (the host's user-interface thread).
#pragma once

class CVeltranProgramStore;

/// The key control's index beside the nine parameters (0 to 8), in the formats whose effect has a
/// key input (not VST 2.4): 0 Internal, the detector listens to the main input; 1 External, it
/// listens to the key input.
constexpr int kKeyControlIndex = 9;

class CEditorEffect {
public:
  virtual ~CEditorEffect() = default;

  /// Sets parameter index (0 to 8) to the normalised value and reports it to the host as the
  /// user's change. The effect then shows it back through the editor's setParameter.
  virtual void automateParameter(int index, float value) = 0;
  /// The normalised value of parameter index (0 to 8), or a meter read-out (15 to 17).
  virtual float parameterValue(int index) = 0;
  /// A user's edit gesture on parameter index begins or ends (the host groups its automation).
  virtual void beginParameterEdit(int index) = 0;
  virtual void endParameterEdit(int index) = 0;
  /// The presets, their names and the program name.
  virtual CVeltranProgramStore& programStore() = 0;
  /// The host is to redraw what it shows of the effect (after a save).
  virtual void displayChanged() = 0;
  /// Whether the effect has the key control (kKeyControlIndex), which the editor then shows and
  /// drives through automateParameter, parameterValue and the edit gestures like the others.
  virtual bool hasKeyControl() { return false; }
  /// The status line's text for the key control as it stands, naming a missing key ("Key :
  /// External (no signal routed)"); text holds 256 characters. Empty without the control.
  virtual void keyStatusText(char* text) { text[0] = '\0'; }
};
