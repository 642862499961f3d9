// A VST 2.4 plug-in loaded from its library through the exported entry point (VSTPluginMain, else
// main), as a host loads it, and driven offline on the calling thread: everything goes through the
// AEffect record and the dispatcher.
//
// Call order, which the plug-ins rely on: load (effOpen), configure (effSetSampleRate,
// effSetBlockSize), resume (effMainsChanged 1, effStartProcess), process..., suspend
// (effStopProcess, effMainsChanged 0); the destructor suspends if needed, then effClose.
#pragma once

#include <string>

#include "bindings/vst2/VstAbi.h"
#include "platform/DynamicLibrary.h"
#include "tools/HostedPlugin.h"

class HostedVst2Plugin : public HostedPlugin {
public:
  HostedVst2Plugin() = default;
  ~HostedVst2Plugin() override;
  HostedVst2Plugin(const HostedVst2Plugin&) = delete;
  HostedVst2Plugin& operator=(const HostedVst2Plugin&) = delete;

  /// Loads the library, creates the effect and opens it. On failure returns false with a
  /// message in error and leaves nothing loaded.
  bool load(const std::string& path, std::string& error) override;

  void configure(double sampleRate, int maxBlockSize) override;
  void resume() override;
  void suspend() override;

  /// Uses processReplacing where the plug-in offers it, else the accumulating process on cleared
  /// outputs.
  void process(float** inputs, float** outputs, int frames) override;

  Format format() const override { return Format::Vst2; }
  int numInputs() const override { return effect->numInputs; }
  int numOutputs() const override { return effect->numOutputs; }
  int numParams() const override { return effect->numParams; }
  int numPrograms() const { return effect->numPrograms; }
  VstInt32 flags() const { return effect->flags; }
  VstInt32 uniqueID() const { return effect->uniqueID; }
  VstInt32 version() const { return effect->version; }
  int initialDelay() const override { return effect->initialDelay; }
  bool usesReplacing() const;

  std::string effectName() const override { return textQuery(effGetEffectName, 0); }
  std::string vendorString() const override { return textQuery(effGetVendorString, 0); }
  std::string productString() const override { return textQuery(effGetProductString, 0); }
  std::string identifier() const override;
  std::string programName() const { return textQuery(effGetProgramName, 0); }
  VstIntPtr vendorVersion() const { return dispatch(effGetVendorVersion); }
  VstIntPtr vstVersion() const { return dispatch(effGetVstVersion); }
  VstIntPtr category() const { return dispatch(effGetPlugCategory); }
  VstIntPtr tailSize() const { return dispatch(effGetTailSize); }

  std::string parameterName(int index) const override { return textQuery(effGetParamName, index); }
  std::string parameterDisplay(int index) const override { return textQuery(effGetParamDisplay, index); }
  std::string parameterLabel(int index) const override { return textQuery(effGetParamLabel, index); }
  /// The whole name from effGetParameterProperties, where the plug-in answers it (else empty):
  /// effGetParamName's text is often cut to fit the 8 characters VST 2.4 documents.
  std::string parameterLongName(int index) const;
  /// A few plug-ins answer indices past numParams() too (Veltran's meters).
  float getParameter(int index) const override { return effect->getParameter(effect, index); }
  void setParameter(int index, float value) override { effect->setParameter(effect, index, value); }

  /// What the host answers to the plug-in's callbacks: the current settings.
  double sampleRate() const { return currentSampleRate; }
  int blockSize() const { return currentBlockSize; }

private:
  static VstIntPtr VSTCALLBACK hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                            void* ptr, float opt);
  VstIntPtr answer(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt);
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) const;
  std::string textQuery(VstInt32 opcode, VstInt32 index) const;
  void unload();

  DynamicLibrary library;
  AEffect* effect = nullptr;
  bool resumed = false;
  double currentSampleRate = 44100.0;
  int currentBlockSize = 512;
};
