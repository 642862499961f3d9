#include "tests/battery/BatteryHost.h"

std::atomic<VstIntPtr> BatteryHost::versionAnswer{kVstVersion};
std::atomic<float> BatteryHost::reportedRate{44100.0f};
std::atomic<long> BatteryHost::calls{0};
std::atomic<long> BatteryHost::badPointers{0};

VstIntPtr VSTCALLBACK BatteryHost::callback(AEffect* effect, VstInt32 opcode, VstInt32, VstIntPtr, void*,
                                            float) {
  ++calls;
  if (opcode == audioMasterVersion) return versionAnswer;
  if (effect == nullptr || effect->magic != kEffectMagic) ++badPointers;
  switch (opcode) {
    case audioMasterGetSampleRate:
      return static_cast<VstIntPtr>(reportedRate.load());
    case audioMasterGetBlockSize:
      return 512;
    default:
      return 0;
  }
}
