// What the effect core asks of the plug-in format that holds it: the way to its host, and to the
// editor the format shows. Each format implements it once (CHalvoVST for VST 2.4, the LV2 plug-in
// and UI); the core calls nothing else of the format.
#pragma once

/// The read-out (beside the meters' 15 to 17) that says whether the plug-in's last block had a key
/// routed: 1 routed, 0 not. A core that processes answers it from its own blocks
/// (CVeltranEffect::getParameter); a UI core apart from its plug-in asks its link.
constexpr int kKeyRoutedReadout = 19;

class CVeltranHostLink {
public:
  virtual ~CVeltranHostLink() = default;

  /// UI thread. The user changed parameter index (0 to 8) to position: the editor's controls,
  /// or a program being applied. The format sets it through CVeltranEffect::setParameter, as a
  /// host's change would come, and reports it to its host as the user's change, in that order
  /// (VST 2.4: setParameterAutomated).
  virtual void automateParameter(int index, float position) = 0;
  /// UI thread. A user's gesture on parameter index begins or ends: the host groups its
  /// automation between the two.
  virtual void beginParameterEdit(int index) = 0;
  virtual void endParameterEdit(int index) = 0;
  /// UI thread. The host is to read again what it shows of the effect (names, values).
  virtual void displayChanged() = 0;

  /// Any thread, the audio thread included: parameter index now stands at position (as stored,
  /// after its curve and stepping). A format with an open editor passes it on; the call must not
  /// block or allocate.
  virtual void showParameter(int index, float position) = 0;
  /// UI thread. A program was applied or the state restored: an open editor shows the program
  /// name again.
  virtual void showProgramName() = 0;

  static constexpr int kKeyRoutedReadout = ::kKeyRoutedReadout;

  /// UI thread. The editor's meter read-out index (15 to 17), or kKeyRoutedReadout, where the
  /// meters and the key's routing are measured in another object than this core (a UI apart from
  /// its plug-in, told the read-outs by its host): true, with value set. False, the default,
  /// reads this core's own.
  virtual bool remoteReadout(int index, float& value) {
    (void)index;
    (void)value;
    return false;
  }
};
