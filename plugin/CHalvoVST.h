// The effect object the host talks to: identity, parameters, the audio path and the programs.
// Its operations live with their subsystems: parameters/ (table, curves, host parameter texts),
// dsp/ (the process loop and meters), presets/ (program store and preset files).
#pragma once

#include <atomic>

#include "dsp/CVeltranCompressor.h"
#include "parameters/ParameterDefinitions.h"
#include "parameters/ParameterRecord.h"
#include "plugin/host/AudioEffectX.h"
#include "presets/PresetRecord.h"

class CHalvoEditor;

constexpr int kNumPresetRecords = 512;
constexpr VstInt32 kUniqueID = fourCharCode('V', 'l', 't', 'r');

/// Indices of the parameters, and of the meter read-outs that getParameter answers for the editor.
enum ParameterIndex {
  kInternalUse = 0,
  kBypass = 1,
  kThreshold = 2,
  kRatio = 3,
  kAttack = 4,
  kRelease = 5,
  kMakeup = 6,
  kMode = 7,
  kMeterMode = 8,
  kNeedleMeterReadout = 15,
  kLeftTubeReadout = 16,
  kRightTubeReadout = 17,
};

class CHalvoVST : public AudioEffectX {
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

  // The effect's own operations, in this order.
  virtual void defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                               float defaultValue, int curve, float exponent);
  virtual float getParameterMin(int index);
  virtual float getParameterMax(int index);
  virtual int getParameterUnit(int index);
  virtual bool isParameterLogarithmic(int index);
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
  virtual float mapStoredValue(int index);
  virtual float toNormalized(int index, float v);
  virtual float toReal(int index, float x);
  /// Writes the current settings as path + ".prg"; path is a writable 256-character buffer.
  /// Returns whether the file was written.
  virtual bool savePresetFile(char* path);
  virtual bool loadPresetFile(int index, const char* path);
  virtual int loadPresetFolder(const char* folder);

  // Fields. The editor reads and writes the preset fields on the ui thread; the audio thread owns
  // the meter followers, which the other threads only read.
  char factoryName[32];
  float factoryValues[kNumParameters];
  CVeltranCompressor compressor;
  ParameterRecord* parameters;
  char presetFolder[256];
  int presetCount;
  int currentPreset;
  char programName[32];
  PresetRecord* presetRecords;
  int integerSampleRate;
  std::atomic<float> inputPeakLeft;
  std::atomic<float> inputPeakRight;
  std::atomic<float> outputPeakLeft;
  std::atomic<float> outputPeakRight;
  std::atomic<float> gainReductionPeak;
  double meterDecay;
  std::atomic<float> bypassValue;
  std::atomic<float> makeupGain;

private:
  /// Applies nine values and a name: each parameter set and reported to the host, then the
  /// program name, a display update and the editor's preset name.
  void applyProgram(const float* values, const char* name);
  /// The meter read-outs behind getParameter(15..17).
  float meterReadout(int index);

  // The editor link (plugin/CHalvoVSTEditor.cpp): the one place that knows the editor's class.
  AEffEditor* createEditor();
  bool editorIsOpen();
  void notifyEditorParameter(int index, float value);
  void refreshEditorPresetName();
};
