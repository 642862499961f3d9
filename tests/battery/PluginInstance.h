// One effect as the host drives it through its AEffect record. Closes the effect when it goes.
// Calls are made on the caller's thread; the caller decides which thread plays which host role.
#pragma once

#include "bindings/vst2/VstAbi.h"

class PluginInstance {
public:
  explicit PluginInstance(AEffect* effect) : record(effect) {}
  ~PluginInstance() { close(); }
  PluginInstance(const PluginInstance&) = delete;
  PluginInstance& operator=(const PluginInstance&) = delete;

  bool valid() const { return record != nullptr; }
  AEffect* effect() const { return record; }
  bool hasEditor() const { return record && (record->flags & effFlagsHasEditor); }

  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0.0f) {
    return record->dispatcher(record, opcode, index, value, ptr, opt);
  }
  void setParameter(VstInt32 index, float value) { record->setParameter(record, index, value); }
  float getParameter(VstInt32 index) { return record->getParameter(record, index); }
  void process(float** inputs, float** outputs, VstInt32 frames) {
    record->processReplacing(record, inputs, outputs, frames);
  }

  /// The usual set-up of a host: open, sample rate, block size, resume.
  void start(float rate, VstInt32 blockSize) {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, nullptr, rate);
    dispatch(effSetBlockSize, 0, blockSize);
    dispatch(effMainsChanged, 0, 1);
  }
  void suspend() { dispatch(effMainsChanged, 0, 0); }
  void resume() { dispatch(effMainsChanged, 0, 1); }
  /// effClose; the record is gone afterwards.
  void close() {
    if (record) dispatch(effClose);
    record = nullptr;
  }

private:
  AEffect* record;
};
