// The battery's side of the host callback. One host answers for every effect in the process, so
// everything here is static and thread-safe: the effect may call back from any thread.
#pragma once

#include <atomic>

#include "bindings/vst2/VstAbi.h"

class BatteryHost {
public:
  static VstIntPtr VSTCALLBACK callback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                        void* ptr, float opt);

  /// The answer to audioMasterVersion; 0 plays a host the effect must refuse.
  static void setVersionAnswer(VstIntPtr answer) { versionAnswer = answer; }
  /// The rate and block size a host reports when the effect asks.
  static void setReportedRate(float rate) { reportedRate = rate; }

  static long callCount() { return calls; }
  /// Callbacks that passed no effect (other than the version query) or a record without the magic.
  static long badEffectPointers() { return badPointers; }

private:
  static std::atomic<VstIntPtr> versionAnswer;
  static std::atomic<float> reportedRate;
  static std::atomic<long> calls;
  static std::atomic<long> badPointers;
};
