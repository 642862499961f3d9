/*
 * Loads an LV2 plug-in library, makes one instance and ties its ports to memory this object owns,
 * so a run is a copy in, one call and a read of the output vectors. The constructor returns at the
 * first failure with a message and a null handle, so error() must be checked before run, activate
 * or connectKey.
 */
#include "LV2Instance.h"

#include <algorithm>

LV2Instance::LV2Instance(const std::string& path, double rate, int maxFrames)
    : inLeft(maxFrames),
      inRight(maxFrames),
      outLeft(maxFrames),
      outRight(maxFrames),
      keyLeft(maxFrames),
      keyRight(maxFrames) {
  if (!library.open(path)) {
    failure = library.error();
    return;
  }
  using DescriptorEntry = const LV2_Descriptor* (*)(uint32_t);
  auto entry = reinterpret_cast<DescriptorEntry>(library.symbol("lv2_descriptor"));
  descriptor = entry ? entry(0) : nullptr;
  // LV2 ends the feature list with a null pointer, so this is an empty list.
  const LV2_Feature* const noFeatures[] = {nullptr};
  handle = descriptor ? descriptor->instantiate(descriptor, rate, "", noFeatures) : nullptr;
  if (!handle) {
    failure = "no instance from " + path;
    return;
  }
  for (std::uint32_t port = 0; port < lv2ports::kNumPorts; ++port) {
    const lv2ports::PortRole role = lv2ports::kPorts[port].role;
    // Settings and read-outs share controls, indexed by port number; slots of other roles go
    // unused.
    if (role != lv2ports::PortRole::control && role != lv2ports::PortRole::readout) continue;
    controls[port] = lv2ports::portRange(port).defaultValue;
    descriptor->connect_port(handle, port, &controls[port]);
  }
  connectKey(true);
  descriptor->connect_port(handle, lv2ports::kLeftIn, inLeft.data());
  descriptor->connect_port(handle, lv2ports::kRightIn, inRight.data());
  descriptor->connect_port(handle, lv2ports::kLeftOut, outLeft.data());
  descriptor->connect_port(handle, lv2ports::kRightOut, outRight.data());
  activate();
}

LV2Instance::~LV2Instance() {
  // Null after a failed construction. Members are destroyed after this body, so the library object
  // and buffers still exist during cleanup.
  if (handle) {
    descriptor->deactivate(handle);
    descriptor->cleanup(handle);
  }
}

void LV2Instance::activate() {
  descriptor->activate(handle);
}

void LV2Instance::connectKey(bool connected) {
  descriptor->connect_port(handle, lv2ports::kKeyLeftIn, connected ? keyLeft.data() : nullptr);
  descriptor->connect_port(handle, lv2ports::kKeyRightIn, connected ? keyRight.data() : nullptr);
}

void LV2Instance::run(const float* left, const float* right, int frames, const float* keyLeftFrames,
                      const float* keyRightFrames) {
  std::copy(left, left + frames, inLeft.begin());
  std::copy(right, right + frames, inRight.begin());
  // One key pointer alone copies nothing. After connectKey(false) the copy still happens, but the
  // ports hold null.
  if (keyLeftFrames && keyRightFrames) {
    std::copy(keyLeftFrames, keyLeftFrames + frames, keyLeft.begin());
    std::copy(keyRightFrames, keyRightFrames + frames, keyRight.begin());
  }
  descriptor->run(handle, static_cast<uint32_t>(frames));
}
