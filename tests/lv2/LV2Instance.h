// The LV2 plug-in as a host holds it: the DSP library loaded from the bundle, one instance from
// its exported descriptor, every float port connected to a buffer of this object (the key's to
// silence until a run gives it a key), the message ports left unconnected.
#pragma once

#include <lv2/core/lv2.h>

#include <string>
#include <vector>

#include "formats/lv2/LV2Ports.h"
#include "platform/DynamicLibrary.h"

class LV2Instance {
public:
  /// Loads library (the DSP .so) and instantiates the plug-in at rate, for blocks of up to
  /// maxFrames; every control port holds its default, as a host's first run gives it.
  LV2Instance(const std::string& library, double rate, int maxFrames);
  ~LV2Instance();
  LV2Instance(const LV2Instance&) = delete;
  LV2Instance& operator=(const LV2Instance&) = delete;

  /// Empty when the instance is there; otherwise why not.
  const std::string& error() const { return failure; }
  float& port(std::uint32_t index) { return controls[index]; }
  void activate();
  /// Runs frames of left and right (at most maxFrames) into the output buffers; with keyLeft and
  /// keyRight, those are the key ports' frames (else the key buffers keep what they hold).
  void run(const float* left, const float* right, int frames, const float* keyLeft = nullptr,
           const float* keyRight = nullptr);
  /// Connects the key ports to null (the host routes no key), or to the key buffers again.
  void connectKey(bool connected);
  const std::vector<float>& outputLeft() const { return outLeft; }
  const std::vector<float>& outputRight() const { return outRight; }

private:
  DynamicLibrary library;
  const LV2_Descriptor* descriptor = nullptr;
  LV2_Handle handle = nullptr;
  std::vector<float> inLeft, inRight, outLeft, outRight, keyLeft, keyRight;
  float controls[lv2ports::kNumPorts] = {};
  std::string failure;
};
