// The VST effect as a host holds it, beside the LV2 plug-in: the library loaded through its
// exported entry, at a sample rate, resumed, driven with positions.
#pragma once

#include <string>
#include <vector>

#include "bindings/vst2/VstAbi.h"
#include "platform/DynamicLibrary.h"

class VSTInstance {
public:
  VSTInstance(const std::string& library, float rate, int maxFrames);
  ~VSTInstance();
  VSTInstance(const VSTInstance&) = delete;
  VSTInstance& operator=(const VSTInstance&) = delete;

  const std::string& error() const { return failure; }
  void setParameter(int index, float position);
  float getParameter(int index);
  /// Suspends and resumes the effect, as a host restarting its audio does.
  void restart();
  void process(const float* left, const float* right, int frames);
  const std::vector<float>& outputLeft() const { return outLeft; }
  const std::vector<float>& outputRight() const { return outRight; }

private:
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0f);

  DynamicLibrary library;
  AEffect* effect = nullptr;
  std::vector<float> inLeft, inRight, outLeft, outRight;
  std::string failure;
};
