// The editor base the effect owns: the host opens, idles and closes it through the dispatcher.
#pragma once

#include "bindings/vst2/VstAbi.h"

class AudioEffect;

class AEffEditor {
public:
  /// Registers itself with the effect (setEditor), which then claims effFlagsHasEditor.
  explicit AEffEditor(AudioEffect* effect);
  virtual ~AEffEditor() = default;

  virtual AudioEffect* getEffect() { return effect; }
  /// effEditGetRect [ui thread, before or while open]: the editor's size.
  virtual bool getRect(ERect** rect) {
    *rect = nullptr;
    return false;
  }
  /// effEditOpen [ui thread]: build the window inside the host's parent window.
  virtual bool open(void* parentWindow) {
    systemWindow = parentWindow;
    return false;
  }
  /// effEditClose [ui thread]: destroy the window.
  virtual void close() { systemWindow = nullptr; }
  virtual bool isOpen() { return systemWindow != nullptr; }
  /// effEditIdle [ui thread, at the host's idle rate]: redraw what changed.
  virtual void idle() {}
  virtual bool onKeyDown(VstKeyCode&) { return false; }
  virtual bool onKeyUp(VstKeyCode&) { return false; }
  virtual bool onWheel(float) { return false; }
  virtual bool setKnobMode(VstInt32) { return false; }

protected:
  AudioEffect* effect;
  void* systemWindow = nullptr;
};
