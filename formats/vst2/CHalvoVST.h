// The VST 2.4 effect object the host talks to: identity and capabilities here; the work in the
// effect core it holds (effect/), each operation forwarded in a line. The core reaches the host
// and the editor through this object's CVeltranHostLink: automation, edit gestures and display
// updates through the platform's calls, parameter values and the program name to the editor
// while its window is open.
#pragma once

#include "bindings/vst2/AudioEffectX.h"
#include "effect/CVeltranEffect.h"

class CHalvoVST : public AudioEffectX, private CVeltranHostLink {
public:
  explicit CHalvoVST(audioMasterCallback audioMaster);
  ~CHalvoVST() override;

  // Platform virtuals, in the platform's order.
  void suspend() override;
  void resume() override;
  void setSampleRate(float rate) override;
  void processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) override;
  void setParameter(VstInt32 index, float value) override;
  float getParameter(VstInt32 index) override;
  void setProgramName(char* name) override;
  void getProgramName(char* name) override;
  void getParameterLabel(VstInt32 index, char* label) override;
  void getParameterDisplay(VstInt32 index, char* text) override;
  void getParameterName(VstInt32 index, char* text) override;
  VstInt32 getGetTailSize() override;
  bool getEffectName(char* name) override;
  bool getVendorString(char* text) override;
  bool getProductString(char* text) override;
  VstInt32 getVendorVersion() override;
  VstInt32 canDo(char* text) override;
  VstInt32 getPlugCategory() override;
  /// Program 0, the effect's one program: its current name, so that hosts' program lists show
  /// the preset's name. Other programs: false.
  bool getProgramNameIndexed(VstInt32 category, VstInt32 index, char* text) override;
  /// The hosts' scale convention: index 'PreS', value 'AeCs', opt the factor (1.0 is 100%), which
  /// goes to the editor as the host's word on its scale; 1 when taken. Other extensions: 0.
  VstIntPtr vendorSpecific(VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  // The effect's own operations, in this order.
  virtual void defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                               float defaultValue, int curve, float exponent);
  virtual float getParameterMin(int index);
  virtual float getParameterMax(int index);
  virtual int getParameterUnit(int index);
  virtual bool isParameterLogarithmic(int index);
  /// Two channels; numInputs and numOutputs are always 2 (the host's channel counts are fixed).
  virtual void processBlock(float** inputs, float** outputs, int sampleFrames, int numInputs, int numOutputs);
  virtual void loadFactoryProgram();
  virtual void selectPreset(int index);
  virtual void setPresetName(const char* name);
  virtual void getPresetName(char* text);
  virtual bool getPresetNameIndexed(int index, char* text);
  virtual int getCurrentPreset();
  virtual void nextPreset();
  virtual void previousPreset();
  virtual void setNormalized(int index, float x);
  virtual float getNormalized(int index);
  /// Kept with the other conversions of the table; nothing in the effect calls it.
  virtual float mapStoredValue(int index);
  virtual float toNormalized(int index, float v);
  virtual float toReal(int index, float x);
  /// Writes the current settings as path + ".prg"; path is a writable 256-character buffer.
  /// Returns whether the file was written.
  virtual bool savePresetFile(char* path);
  virtual bool loadPresetFile(int index, const char* path);
  virtual int loadPresetFolder(const char* folder);

  /// The effect core, for the editor link and for tests.
  CVeltranEffect& core() { return effect; }

private:
  // What the core asks of the format (CVeltranHostLink).
  void automateParameter(int index, float position) override;
  void beginParameterEdit(int index) override;
  void endParameterEdit(int index) override;
  void displayChanged() override;
  void showParameter(int index, float position) override;
  void showProgramName() override;

  // The editor link (formats/vst2/CHalvoVSTEditor.cpp): the one place that knows the editor's class.
  AEffEditor* createEditor();
  bool editorIsOpen();
  void notifyEditorParameter(int index, float value);
  void refreshEditorPresetName();

  CVeltranEffect effect;
};
