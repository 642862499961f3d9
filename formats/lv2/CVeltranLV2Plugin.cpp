#include "formats/lv2/CVeltranLV2Plugin.h"

#include <lv2/atom/util.h>

#include <climits>
#include <cstring>

namespace {

/// A quiet NaN with a payload of its own: the core refuses any NaN, so taking it for a changed
/// value on the first run costs nothing.
constexpr std::uint32_t kNeverSeen = 0x7fc0abcdu;

}  // namespace

CVeltranLV2Plugin::CVeltranLV2Plugin(double sampleRate, const LV2_Feature* const* features)
    : effect(*this, static_cast<float>(sampleRate), KeyInput::stereo) {
  effect.defineAll();
  effect.loadFactoryProgram();
  for (std::uint32_t& bits : lastSeen) bits = kNeverSeen;
  hasUrids = lv2messages::mapUrids(features, urids, forge);
  char name[CVeltranLV2NameSlot::kSize];
  effect.getProgramName(name);
  programName.write(name);
}

void CVeltranLV2Plugin::automateParameter(int index, float position) {
  effect.setParameter(index, position);
}

void CVeltranLV2Plugin::connectPort(std::uint32_t port, void* data) {
  if (lv2ports::isFloatPort(port))
    ports[port] = static_cast<float*>(data);
  else if (port == lv2ports::kMessagesInPort)
    messagesIn = static_cast<const LV2_Atom_Sequence*>(data);
  else if (port == lv2ports::kMessagesOutPort)
    messagesOut = static_cast<LV2_Atom_Sequence*>(data);
}

void CVeltranLV2Plugin::activate() {
  effect.resume();
}

void CVeltranLV2Plugin::readControls() {
  for (std::uint32_t port = 0; port < lv2ports::kNumPorts; ++port) {
    if (lv2ports::kPorts[port].role != lv2ports::PortRole::control || !ports[port]) continue;
    const float value = *ports[port];
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    if (bits == lastSeen[port]) continue;
    lastSeen[port] = bits;
    // Refused positions (NaN, or a non-finite engine setting) leave the parameter as it was.
    const int index = lv2ports::parameterOfPort(port);
    effect.setParameter(index, index == kKeyControlIndex
                                   ? lv2ports::keyPositionOf(value)
                                   : lv2ports::positionOf(effect.parameterTable(), port, value));
  }
}

void CVeltranLV2Plugin::readMessages() {
  if (!messagesIn || !hasUrids) return;
  LV2_ATOM_SEQUENCE_FOREACH(messagesIn, event) {
    char name[lv2messages::kNameSize];
    switch (lv2messages::read(urids, &event->body, name)) {
      case lv2messages::Kind::programName:
        programName.write(name);
        break;
      case lv2messages::Kind::request:
        nameToSend.store(true, std::memory_order_relaxed);
        break;
      case lv2messages::Kind::none:
        break;
    }
  }
}

// The output sequence is written on every run (empty when there is nothing to say), as the host
// reads whatever the buffer holds.
void CVeltranLV2Plugin::writeNotifications() {
  if (!messagesOut || !hasUrids) return;
  const uint32_t capacity = messagesOut->atom.size;
  lv2_atom_forge_set_buffer(&forge, reinterpret_cast<uint8_t*>(messagesOut), capacity);
  LV2_Atom_Forge_Frame frame;
  if (!lv2_atom_forge_sequence_head(&forge, &frame, 0)) return;
  if (nameToSend.load(std::memory_order_relaxed)) {
    char name[CVeltranLV2NameSlot::kSize];
    programName.read(name);
    if (lv2_atom_forge_frame_time(&forge, 0) && lv2messages::forge(forge, urids, name))
      nameToSend.store(false, std::memory_order_relaxed);
  }
  lv2_atom_forge_pop(&forge, &frame);
}

void CVeltranLV2Plugin::writeReadouts() {
  for (std::uint32_t port = 0; port < lv2ports::kNumPorts; ++port)
    if (lv2ports::kPorts[port].role == lv2ports::PortRole::readout && ports[port])
      *ports[port] = lv2ports::readoutValue(effect, port);
}

void CVeltranLV2Plugin::run(std::uint32_t frames) {
  readControls();
  readMessages();
  float* const inputs[2] = {ports[lv2ports::kLeftIn], ports[lv2ports::kRightIn]};
  float* const outputs[2] = {ports[lv2ports::kLeftOut], ports[lv2ports::kRightOut]};
  // A key port left unconnected (or connected to null) is no key: the core's detector then
  // listens to the inputs whatever the key control says, and the key routed port reads 0.
  const float* const keyChannels[2] = {ports[lv2ports::kKeyLeftIn], ports[lv2ports::kKeyRightIn]};
  const bool keyed = keyChannels[0] && keyChannels[1];
  if (CVeltranMeteredProcessor::hasAllBuffers(inputs, outputs)) {
    // The process loop counts frames in an int; LV2 in 32 unsigned bits.
    std::uint32_t done = 0;
    while (done < frames) {
      const std::uint32_t n = frames - done < static_cast<std::uint32_t>(INT_MAX) ? frames - done : INT_MAX;
      const float* const in[2] = {inputs[0] + done, inputs[1] + done};
      const float* const key[2] = {keyed ? keyChannels[0] + done : nullptr,
                                   keyed ? keyChannels[1] + done : nullptr};
      float* const out[2] = {outputs[0] + done, outputs[1] + done};
      effect.process(in, keyed ? key : nullptr, out, static_cast<int>(n), nullptr, 0);
      done += n;
    }
  } else {
    CVeltranMeteredProcessor::clearOutputs(outputs, frames);
  }
  writeReadouts();
  writeNotifications();
}

LV2_State_Status CVeltranLV2Plugin::save(LV2_State_Store_Function store, LV2_State_Handle handle) {
  if (!hasUrids) return LV2_STATE_ERR_NO_FEATURE;
  char name[CVeltranLV2NameSlot::kSize];
  programName.read(name);
  effect.setProgramName(name);
  unsigned char record[staterecord::kSize];
  const std::size_t size = effect.saveState(record, sizeof record);
  return store(handle, urids.stateRecord, record, size, urids.chunk,
               LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE);
}

// The host restores the control ports itself; the record gives the program name, which the UI is
// told at the next run.
LV2_State_Status CVeltranLV2Plugin::restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle) {
  if (!hasUrids) return LV2_STATE_ERR_NO_FEATURE;
  std::size_t size = 0;
  std::uint32_t type = 0, flags = 0;
  const void* record = retrieve(handle, urids.stateRecord, &size, &type, &flags);
  if (!record) return LV2_STATE_ERR_NO_PROPERTY;
  if (type != urids.chunk) return LV2_STATE_ERR_BAD_TYPE;
  if (!effect.loadState(record, size, StateScope::programNameOnly)) return LV2_STATE_ERR_UNKNOWN;
  char name[CVeltranLV2NameSlot::kSize];
  effect.getProgramName(name);
  programName.write(name);
  nameToSend.store(true, std::memory_order_relaxed);
  return LV2_STATE_SUCCESS;
}
