// A fake host that answers like a real one and records every callback the effect makes.
// Callbacks arrive through a plain function pointer, so one host is current at a time.
#pragma once

#include <vector>

#include "bindings/vst2/VstAbi.h"

struct HostCall {
  VstInt32 opcode;
  VstInt32 index;
  float opt;
};

class RecordingHost {
public:
  RecordingHost() { current() = this; }
  ~RecordingHost() { current() = nullptr; }

  static VstIntPtr VSTCALLBACK callback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr, void*,
                                        float opt) {
    RecordingHost* host = current();
    if (host == nullptr) return 0;
    host->calls.push_back({opcode, index, opt});
    return opcode == audioMasterVersion ? host->versionAnswer : 0;
  }

  int count(VstInt32 opcode) const {
    int n = 0;
    for (const HostCall& call : calls) n += call.opcode == opcode;
    return n;
  }
  std::vector<HostCall> callsOf(VstInt32 opcode) const {
    std::vector<HostCall> out;
    for (const HostCall& call : calls)
      if (call.opcode == opcode) out.push_back(call);
    return out;
  }

  std::vector<HostCall> calls;
  VstIntPtr versionAnswer = kVstVersion;

private:
  static RecordingHost*& current() {
    static RecordingHost* host = nullptr;
    return host;
  }
};
