// The editor base for editors built on this toolkit: it holds the window rectangle that the host
// asks for, the frame while the window is open, and the knob mode, and passes the controls' edit
// gestures on to the effect. UI thread only, except setParameter (see the effect's own rule).
#pragma once

#include "bindings/vst2/AEffEditor.h"
#include "platform/LifeToken.h"

class CFrame;

/// Knob modes of setKnobMode (effSetEditKnobMode): 0 circular, 1 relative circular, 2 straight
/// vertical drags.
enum CKnobMode { kCircularMode = 0, kRelativCircularMode = 1, kLinearMode = 2 };

class AEffGUIEditor : public AEffEditor {
public:
  explicit AEffGUIEditor(AudioEffect* effect);
  /// Deletes a frame still open (a host that destroys the effect without closing the window).
  ~AEffGUIEditor() override;

  bool getRect(ERect** rect) override;
  /// Keeps the parent window; the derived editor builds the frame.
  bool open(void* parentWindow) override;
  void close() override;
  /// Redraws what changed in the frame, and shows it.
  void idle() override;
  bool setKnobMode(VstInt32 mode) override;

  // Virtuals of this base, after AEffEditor's.
  /// The effect reports a parameter change; an editor moves its control. The base does nothing.
  virtual void setParameter(VstInt32 index, float value);
  /// A control's edit gesture starts or ends; passes the control's tag to the effect.
  virtual void beginEdit(VstInt32 index);
  virtual void endEdit(VstInt32 index);
  /// Run while the mouse is being dragged: the editor's idle, then the host's (masterIdle).
  virtual void doIdleStuff();

  CFrame* getFrame() const { return frame; }
  VstInt32 getKnobMode() const { return knobMode; }
  /// Tells whether the editor still exists after a modal loop, during which the host may have
  /// closed the effect (and deleted the editor with it).
  LifeToken::Watch watch() const { return life.watch(); }

protected:
  ERect rect{0, 0, 0, 0};
  CFrame* frame = nullptr;

private:
  /// The mode last asked for: by the editor (kLinearMode, at every opening) or by the host through
  /// effSetEditKnobMode, which is answered "done" as hosts expect. Kept to be read back only: the
  /// toolkit's knobs have the straight drag alone, which is what the editor asks for, so a host's
  /// later choice changes nothing and every knob behaves the same in every host.
  VstInt32 knobMode = kLinearMode;
  LifeToken life;
};
