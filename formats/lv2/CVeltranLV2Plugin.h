// The LV2 plug-in: the same audio path and parameter table as the VST effect, driven through LV2
// ports. Control ports are read at the start of each run and go through the table's set, the one
// rule for positions of every format; the read-outs are written once, at the end of each run.
//
// Threads (the LV2 classes): construction and destruction in the instantiation class;
// connectPort in any class, activate in the instantiation class; run in the audio class only. run
// allocates nothing and takes no lock: the table's set reconfigures the engine from relaxed
// atomics, as the VST path's setParameter does.
#pragma once

#include <cstdint>

#include "dsp/CMeteredProcessor.h"
#include "formats/lv2/LV2Ports.h"
#include "parameters/ParameterTable.h"

class CVeltranLV2Plugin {
public:
  /// The audio path at the host's rate (raised to 44100 if lower), with the factory program applied
  /// as the VST effect applies it: every parameter set to its default's position.
  explicit CVeltranLV2Plugin(double sampleRate);
  CVeltranLV2Plugin(const CVeltranLV2Plugin&) = delete;
  CVeltranLV2Plugin& operator=(const CVeltranLV2Plugin&) = delete;

  /// Remembers the host's buffer for port; ports past the last are ignored.
  void connectPort(std::uint32_t port, void* data);
  /// The host starts processing: the detector window is emptied, as the VST effect's resume does.
  void activate();
  /// Takes the control ports that changed, processes frames, writes the read-outs.
  void run(std::uint32_t frames);

  const ParameterTable& table() const { return parameters; }

private:
  void readControls();
  void writeReadouts();

  CMeteredProcessor audio;
  ParameterTable parameters;
  float* ports[lv2ports::kNumPorts] = {};
  /// The bits of the value last read from each control port. They start as a NaN that the table
  /// refuses anyway, so the first run takes every port.
  std::uint32_t lastSeen[lv2ports::kNumControlPorts];
};
