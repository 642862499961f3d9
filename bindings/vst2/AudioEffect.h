// The effect base: owns the AEffect record that the host holds, turns the host's dispatcher calls
// into named virtual operations, and sends the host callbacks the effect needs.
#pragma once

#include <atomic>

#include "bindings/vst2/VstAbi.h"

class AEffEditor;

class AudioEffect {
public:
  AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams);
  /// Deletes the editor, if there is one.
  virtual ~AudioEffect();

  /// Every host opcode arrives here; each case below states its thread and what it may do.
  virtual VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);

  virtual void open() {}
  virtual void close() {}
  virtual void suspend() {}
  virtual void resume() {}
  virtual void setSampleRate(float rate) { sampleRate.store(rate, std::memory_order_relaxed); }
  virtual void setBlockSize(VstInt32 size) { blockSize.store(size, std::memory_order_relaxed); }
  virtual void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) = 0;
  virtual void processDoubleReplacing(double**, double**, VstInt32) {}
  virtual void setParameter(VstInt32, float) {}
  virtual float getParameter(VstInt32) { return 0.0f; }
  /// Sets the parameter, then reports it to the host (audioMasterAutomate).
  virtual void setParameterAutomated(VstInt32 index, float value);
  virtual VstInt32 getProgram() { return curProgram; }
  virtual void setProgram(VstInt32 program) { curProgram = program; }
  virtual void setProgramName(char*) {}
  virtual void getProgramName(char* name) { *name = 0; }
  virtual void getParameterLabel(VstInt32, char* label) { *label = 0; }
  virtual void getParameterDisplay(VstInt32, char* text) { *text = 0; }
  virtual void getParameterName(VstInt32, char* text) { *text = 0; }
  virtual VstInt32 getChunk(void**, bool) { return 0; }
  virtual VstInt32 setChunk(void*, VstInt32, bool) { return 0; }
  virtual float getVu() { return 0.0f; }

  AEffect* getAeffect() { return &cEffect; }
  float getSampleRate() const { return sampleRate.load(std::memory_order_relaxed); }
  VstInt32 getBlockSize() const { return blockSize.load(std::memory_order_relaxed); }
  AEffEditor* getEditor() const { return editor; }
  /// Attaches the editor (the effect then owns it) and claims or drops effFlagsHasEditor.
  void setEditor(AEffEditor* newEditor);

  // Host callbacks. Their answers are not looked at.
  void beginEdit(VstInt32 index);
  void endEdit(VstInt32 index);
  void updateDisplay();
  void masterIdle();
  /// [ui thread]: asks the host to make the editor's window width x height pixels
  /// (audioMasterSizeWindow); true if the host says it did. Many hosts answer 0 without support.
  bool sizeWindow(VstInt32 width, VstInt32 height);

  void setUniqueID(VstInt32 id) { cEffect.uniqueID = id; }
  void setNumInputs(VstInt32 inputs) { cEffect.numInputs = inputs; }
  void setNumOutputs(VstInt32 outputs) { cEffect.numOutputs = outputs; }

protected:
  VstIntPtr callHost(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f);

  audioMasterCallback audioMaster;
  AEffEditor* editor = nullptr;
  std::atomic<float> sampleRate{44100.0f};
  std::atomic<VstInt32> blockSize{1024};
  VstInt32 numPrograms;
  VstInt32 numParams;
  VstInt32 curProgram = 0;
  AEffect cEffect;
};
