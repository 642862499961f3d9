#include "bindings/vst2/AudioEffect.h"

#include <cstring>

#include "bindings/vst2/AEffEditor.h"
#include "bindings/vst2/HostText.h"

namespace {

AudioEffect* effectOf(AEffect* e) {
  return e ? static_cast<AudioEffect*>(e->object) : nullptr;
}

VstIntPtr VSTCALLBACK dispatchEffect(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) {
  AudioEffect* effect = effectOf(e);
  return effect ? effect->dispatcher(opcode, index, value, ptr, opt) : 0;
}

// The accumulating process of VST 1 is not offered (effFlagsCanReplacing is), so it adds nothing.
void VSTCALLBACK processAccumulating(AEffect*, float**, float**, VstInt32) {}

void VSTCALLBACK processReplacingEntry(AEffect* e, float** inputs, float** outputs, VstInt32 sampleFrames) {
  if (AudioEffect* effect = effectOf(e)) effect->processReplacing(inputs, outputs, sampleFrames);
}

void VSTCALLBACK processDoubleReplacingEntry(AEffect* e, double** inputs, double** outputs,
                                             VstInt32 sampleFrames) {
  if (AudioEffect* effect = effectOf(e)) effect->processDoubleReplacing(inputs, outputs, sampleFrames);
}

void VSTCALLBACK setParameterEntry(AEffect* e, VstInt32 index, float value) {
  if (AudioEffect* effect = effectOf(e)) effect->setParameter(index, value);
}

float VSTCALLBACK getParameterEntry(AEffect* e, VstInt32 index) {
  AudioEffect* effect = effectOf(e);
  return effect ? effect->getParameter(index) : 0.0f;
}

}  // namespace

AEffEditor::AEffEditor(AudioEffect* effect) : effect(effect) {
  if (effect) effect->setEditor(this);
}

AudioEffect::AudioEffect(audioMasterCallback audioMaster, VstInt32 numPrograms, VstInt32 numParams)
    : audioMaster(audioMaster), numPrograms(numPrograms), numParams(numParams) {
  std::memset(&cEffect, 0, sizeof cEffect);
  cEffect.magic = kEffectMagic;
  cEffect.dispatcher = dispatchEffect;
  cEffect.process = processAccumulating;
  cEffect.setParameter = setParameterEntry;
  cEffect.getParameter = getParameterEntry;
  cEffect.numPrograms = numPrograms;
  cEffect.numParams = numParams;
  cEffect.numInputs = 1;
  cEffect.numOutputs = 2;
  cEffect.flags = effFlagsCanReplacing;
  cEffect.ioRatio = 1.0f;
  cEffect.object = this;
  cEffect.version = 1;
  cEffect.processReplacing = processReplacingEntry;
  cEffect.processDoubleReplacing = processDoubleReplacingEntry;
}

AudioEffect::~AudioEffect() {
  delete editor;
  editor = nullptr;
}

void AudioEffect::setEditor(AEffEditor* newEditor) {
  editor = newEditor;
  if (editor)
    cEffect.flags |= effFlagsHasEditor;
  else
    cEffect.flags &= ~effFlagsHasEditor;
}

VstIntPtr AudioEffect::callHost(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  return audioMaster ? audioMaster(&cEffect, opcode, index, value, ptr, opt) : 0;
}

void AudioEffect::setParameterAutomated(VstInt32 index, float value) {
  setParameter(index, value);
  callHost(audioMasterAutomate, index, 0, nullptr, value);
}

void AudioEffect::beginEdit(VstInt32 index) {
  callHost(audioMasterBeginEdit, index);
}
void AudioEffect::endEdit(VstInt32 index) {
  callHost(audioMasterEndEdit, index);
}
void AudioEffect::updateDisplay() {
  callHost(audioMasterUpdateDisplay);
}
void AudioEffect::masterIdle() {
  callHost(audioMasterIdle);
}
bool AudioEffect::sizeWindow(VstInt32 width, VstInt32 height) {
  return callHost(audioMasterSizeWindow, width, height) != 0;
}

VstIntPtr AudioEffect::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  using hosttext::copyToHost;
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    // [main thread, once after main]: nothing to do before the host's set-up calls.
    case effOpen:
      open();
      return 0;
    // [main thread, last call]: the effect deletes itself; the AEffect is gone afterwards.
    case effClose:
      close();
      delete this;
      return 1;
    // [any non-audio thread]: the host picks one of the effect's programs.
    case effSetProgram:
      if (value >= 0 && value < numPrograms) setProgram(static_cast<VstInt32>(value));
      return 0;
    case effGetProgram:
      return getProgram();
    // [any non-audio thread]: ptr is the host's NUL-terminated name.
    case effSetProgramName:
      if (text) setProgramName(text);
      return 0;
    // [any non-audio thread]: at most 23 characters reach the host's buffer.
    case effGetProgramName:
      copyToHost(text, hosttext::kProgramNameBytes, [&](char* s) { getProgramName(s); });
      return 0;
    // [any non-audio thread]: the three parameter texts, at most 15 characters each.
    case effGetParamLabel:
      copyToHost(text, hosttext::kParameterTextBytes, [&](char* s) { getParameterLabel(index, s); });
      return 0;
    case effGetParamDisplay:
      copyToHost(text, hosttext::kParameterTextBytes, [&](char* s) { getParameterDisplay(index, s); });
      return 0;
    case effGetParamName:
      copyToHost(text, hosttext::kParameterTextBytes, [&](char* s) { getParameterName(index, s); });
      return 0;
    // [any thread]: the effect's VU level, 0..1.
    case effGetVu:
      return static_cast<VstIntPtr>(getVu() * 32767.0f);
    // [main thread, while suspended]: the new rate arrives in opt.
    case effSetSampleRate:
      setSampleRate(opt);
      return 0;
    // [main thread, while suspended]: the largest block the host will pass.
    case effSetBlockSize:
      setBlockSize(static_cast<VstInt32>(value));
      return 0;
    // [main thread]: value 0 suspends processing, anything else resumes it.
    case effMainsChanged:
      if (value == 0)
        suspend();
      else
        resume();
      return 0;
    // [ui thread, before or while open]: ptr receives a pointer to the editor's rectangle.
    case effEditGetRect:
      if (editor && ptr) return editor->getRect(static_cast<ERect**>(ptr)) ? 1 : 0;
      return 0;
    // [ui thread]: ptr is the host's parent window.
    case effEditOpen:
      return editor && editor->open(ptr) ? 1 : 0;
    // [ui thread]: the window goes; the editor object stays.
    case effEditClose:
      if (editor) editor->close();
      return 0;
    // [ui thread, at the host's idle rate]: redraw what changed.
    case effEditIdle:
      if (editor) editor->idle();
      return 0;
    // [any non-audio thread]: the effect's state as one block of bytes, where it offers chunks.
    case effGetChunk:
      return getChunk(static_cast<void**>(ptr), index != 0);
    case effSetChunk:
      return setChunk(ptr, static_cast<VstInt32>(value), index != 0);
    default:
      return 0;
  }
}
