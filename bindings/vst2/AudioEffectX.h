// The VST 2 extensions of the effect base: identity, capabilities and the editor opcodes.
#pragma once

#include "bindings/vst2/AudioEffect.h"

class AudioEffectX : public AudioEffect {
public:
  AudioEffectX(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
      : AudioEffect(audioMaster, numPrograms, numParams) {}

  VstIntPtr dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) override;

  virtual VstInt32 getGetTailSize() { return 0; }
  virtual bool getEffectName(char*) { return false; }
  virtual bool getVendorString(char*) { return false; }
  virtual bool getProductString(char*) { return false; }
  virtual VstInt32 getVendorVersion() { return 0; }
  virtual VstInt32 canDo(char*) { return 0; }
  virtual VstInt32 getPlugCategory() { return kPlugCategUnknown; }
  virtual bool canParameterBeAutomated(VstInt32) { return true; }
  virtual bool getProgramNameIndexed(VstInt32, VstInt32, char*) { return false; }
  virtual bool setBypass(bool) { return false; }
  virtual VstInt32 getVstVersion() { return kVstVersion; }
  /// effVendorSpecific: the host's own extensions, by index and value; 0 for those not known.
  virtual VstIntPtr vendorSpecific(VstInt32, VstIntPtr, void*, float) { return 0; }
};
