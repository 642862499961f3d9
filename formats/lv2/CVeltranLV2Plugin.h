// The LV2 plug-in: an adapter of the effect core to LV2's ports and state. Control ports are read
// at the start of each run and go through the core's setParameter, the one rule for positions of
// every format (the key control's port too); the read-outs are written once, at the end of each
// run. The key ports are the core's key input: both connected, or no key. The message ports carry
// the program name to and from the UI, and the state interface stores the core's state record, so
// a host's session keeps the program name (the host keeps the control ports' values itself).
//
// Threads (the LV2 classes): construction, destruction, activate and restore in the instantiation
// class; connectPort in any class; run in the audio class only: it allocates nothing and takes no
// lock (the core reconfigures the engine from relaxed atomics, the name slot is lock-free);
// save may run beside run.
#pragma once

#include <lv2/atom/atom.h>
#include <lv2/state/state.h>

#include <atomic>
#include <cstdint>

#include "effect/CVeltranEffect.h"
#include "formats/lv2/CVeltranLV2NameSlot.h"
#include "formats/lv2/LV2Messages.h"
#include "formats/lv2/LV2Ports.h"

class CVeltranLV2Plugin : private CVeltranHostLink {
public:
  /// The core at the host's rate (raised to 44100 if lower), with the factory program applied by
  /// the core, as in every format. features may offer urid:map, which the message ports and the state
  /// need.
  explicit CVeltranLV2Plugin(double sampleRate, const LV2_Feature* const* features = nullptr);
  CVeltranLV2Plugin(const CVeltranLV2Plugin&) = delete;
  CVeltranLV2Plugin& operator=(const CVeltranLV2Plugin&) = delete;

  /// Remembers the host's buffer for port; ports past the last are ignored.
  void connectPort(std::uint32_t port, void* data);
  /// The host starts processing: the detector window is emptied, as the VST effect's resume does.
  void activate();
  /// Takes the control ports that changed and the UI's messages, processes frames, writes the
  /// read-outs and any answer to the UI.
  void run(std::uint32_t frames);

  /// The state interface: the core's state record under lv2uris::kStateRecord.
  LV2_State_Status save(LV2_State_Store_Function store, LV2_State_Handle handle);
  LV2_State_Status restore(LV2_State_Retrieve_Function retrieve, LV2_State_Handle handle);

  const CVeltranEffect& core() const { return effect; }

private:
  // What the core asks of the format: the host owns the control ports, so nothing is reported.
  void automateParameter(int index, float position) override;
  void beginParameterEdit(int) override {}
  void endParameterEdit(int) override {}
  void displayChanged() override {}
  void showParameter(int, float) override {}
  void showProgramName() override {}

  void readControls();
  void readMessages();
  void writeNotifications();
  void writeReadouts();

  CVeltranEffect effect;
  /// The float ports' buffers by port index (null for the message ports and unconnected ones).
  float* ports[lv2ports::kNumPorts] = {};
  const LV2_Atom_Sequence* messagesIn = nullptr;
  LV2_Atom_Sequence* messagesOut = nullptr;
  /// The bits of the value last read from each control port, by port index. They start as a NaN
  /// that the core refuses anyway, so the first run takes every port.
  std::uint32_t lastSeen[lv2ports::kNumPorts];
  bool hasUrids = false;
  lv2messages::Urids urids{};
  LV2_Atom_Forge forge{};
  CVeltranLV2NameSlot programName;
  /// The UI is to be told the program name at the next run (it asked, or a restore changed it).
  std::atomic<bool> nameToSend{false};
};
