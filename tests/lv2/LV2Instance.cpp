#include "LV2Instance.h"

#include <algorithm>

LV2Instance::LV2Instance(const std::string& path, double rate, int maxFrames)
    : inLeft(maxFrames), inRight(maxFrames), outLeft(maxFrames), outRight(maxFrames) {
  if (!library.open(path)) {
    failure = library.error();
    return;
  }
  using DescriptorEntry = const LV2_Descriptor* (*)(uint32_t);
  auto entry = reinterpret_cast<DescriptorEntry>(library.symbol("lv2_descriptor"));
  descriptor = entry ? entry(0) : nullptr;
  const LV2_Feature* const noFeatures[] = {nullptr};
  handle = descriptor ? descriptor->instantiate(descriptor, rate, "", noFeatures) : nullptr;
  if (!handle) {
    failure = "no instance from " + path;
    return;
  }
  for (std::uint32_t port = lv2ports::kFirstControlPort; port < lv2ports::kNumPorts; ++port) {
    controls[port] = lv2ports::portRange(port).defaultValue;
    descriptor->connect_port(handle, port, &controls[port]);
  }
  descriptor->connect_port(handle, lv2ports::kLeftIn, inLeft.data());
  descriptor->connect_port(handle, lv2ports::kRightIn, inRight.data());
  descriptor->connect_port(handle, lv2ports::kLeftOut, outLeft.data());
  descriptor->connect_port(handle, lv2ports::kRightOut, outRight.data());
  activate();
}

LV2Instance::~LV2Instance() {
  if (handle) {
    descriptor->deactivate(handle);
    descriptor->cleanup(handle);
  }
}

void LV2Instance::activate() {
  descriptor->activate(handle);
}

void LV2Instance::run(const float* left, const float* right, int frames) {
  std::copy(left, left + frames, inLeft.begin());
  std::copy(right, right + frames, inRight.begin());
  descriptor->run(handle, static_cast<uint32_t>(frames));
}
