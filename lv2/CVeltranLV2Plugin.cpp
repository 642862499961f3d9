#include "lv2/CVeltranLV2Plugin.h"

#include <climits>
#include <cstring>

namespace {

/// A quiet NaN with a payload of its own: the table refuses any NaN, so taking it for a changed
/// value on the first run costs nothing.
constexpr std::uint32_t kNeverSeen = 0x7fc0abcdu;

}  // namespace

CVeltranLV2Plugin::CVeltranLV2Plugin(double sampleRate) : audio(static_cast<float>(sampleRate)) {
  parameters.defineAll();
  // The factory program of the VST effect: each default's position, set in index order.
  float defaults[kNumParameters];
  for (int i = 0; i < kNumParameters; ++i) defaults[i] = parameters.getNormalized(i);
  for (int i = 0; i < kNumParameters; ++i) parameters.set(i, defaults[i], audio);
  for (std::uint32_t& bits : lastSeen) bits = kNeverSeen;
}

void CVeltranLV2Plugin::connectPort(std::uint32_t port, void* data) {
  if (port < lv2ports::kNumPorts) ports[port] = static_cast<float*>(data);
}

void CVeltranLV2Plugin::activate() {
  audio.reset();
}

void CVeltranLV2Plugin::readControls() {
  for (std::uint32_t i = 0; i < lv2ports::kNumControlPorts; ++i) {
    const std::uint32_t port = lv2ports::kFirstControlPort + i;
    if (!ports[port]) continue;
    const float value = *ports[port];
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == lastSeen[i]) continue;
    lastSeen[i] = bits;
    // Refused positions (NaN, or a non-finite engine setting) leave the parameter as it was.
    parameters.set(lv2ports::parameterOfPort(port), lv2ports::positionOf(parameters, port, value), audio);
  }
}

void CVeltranLV2Plugin::writeReadouts() {
  for (std::uint32_t port = lv2ports::kFirstReadoutPort; port < lv2ports::kNumPorts; ++port)
    if (ports[port]) *ports[port] = lv2ports::readoutValue(parameters, audio, port);
}

void CVeltranLV2Plugin::run(std::uint32_t frames) {
  readControls();
  float* const inputs[2] = {ports[lv2ports::kLeftIn], ports[lv2ports::kRightIn]};
  float* const outputs[2] = {ports[lv2ports::kLeftOut], ports[lv2ports::kRightOut]};
  if (CMeteredProcessor::hasAllBuffers(inputs, outputs)) {
    // The process loop counts frames in an int; LV2 in 32 unsigned bits.
    std::uint32_t done = 0;
    while (done < frames) {
      const std::uint32_t n = frames - done < static_cast<std::uint32_t>(INT_MAX) ? frames - done : INT_MAX;
      const float* const in[2] = {inputs[0] + done, inputs[1] + done};
      float* const out[2] = {outputs[0] + done, outputs[1] + done};
      audio.process(in, out, static_cast<int>(n));
      done += n;
    }
  } else {
    CMeteredProcessor::clearOutputs(outputs, frames);
  }
  writeReadouts();
}
