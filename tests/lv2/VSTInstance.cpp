#include "VSTInstance.h"

#include <algorithm>

namespace {

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

}  // namespace

VSTInstance::VSTInstance(const std::string& path, float rate, int maxFrames)
    : inLeft(maxFrames), inRight(maxFrames), outLeft(maxFrames), outRight(maxFrames) {
  if (!library.open(path)) {
    failure = library.error();
    return;
  }
  auto entry = reinterpret_cast<EntryPoint>(library.symbol("VSTPluginMain"));
  effect = entry ? entry(hostCallback) : nullptr;
  if (!effect) {
    failure = "no effect from " + path;
    return;
  }
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 0, rate);
  dispatch(effSetBlockSize, 0, maxFrames);
  dispatch(effMainsChanged, 0, 1);
}

VSTInstance::~VSTInstance() {
  if (effect) {
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
  }
}

VstIntPtr VSTInstance::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, float opt) {
  return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
}

void VSTInstance::setParameter(int index, float position) {
  effect->setParameter(effect, index, position);
}
float VSTInstance::getParameter(int index) {
  return effect->getParameter(effect, index);
}

void VSTInstance::restart() {
  dispatch(effMainsChanged, 0, 0);
  dispatch(effMainsChanged, 0, 1);
}

void VSTInstance::process(const float* left, const float* right, int frames) {
  std::copy(left, left + frames, inLeft.begin());
  std::copy(right, right + frames, inRight.begin());
  float* ins[2] = {inLeft.data(), inRight.data()};
  float* outs[2] = {outLeft.data(), outRight.data()};
  effect->processReplacing(effect, ins, outs, frames);
}
