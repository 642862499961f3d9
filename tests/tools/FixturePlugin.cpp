// Small stand-in plug-in libraries for the host's tests, one per FIXTURE_KIND:
//   1 no entry point, 2 an entry that returns null, 3 a record with a bad magic,
//   4 a 1-in/1-out copier exported as VSTPluginMain, 5 a 2-in/2-out copier exported only as
//   "main" (the older entry name a host falls back to).
#include <cstring>

#include "bindings/vst2/VstAbi.h"

namespace {

VstIntPtr VSTCALLBACK dispatch(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  if (opcode == effGetEffectName && ptr != nullptr) {
    std::strcpy(static_cast<char*>(ptr), "Fixture");
    return 1;
  }
  return 0;
}

void VSTCALLBACK copy(AEffect* effect, float** inputs, float** outputs, VstInt32 frames) {
  for (int c = 0; c < effect->numOutputs; ++c) std::memcpy(outputs[c], inputs[c], sizeof(float) * frames);
}

void VSTCALLBACK setParameter(AEffect*, VstInt32, float) {}
float VSTCALLBACK getParameter(AEffect*, VstInt32) {
  return 0.0f;
}

[[maybe_unused]] AEffect* makeEffect(int channels) {
  static AEffect effect;
  std::memset(&effect, 0, sizeof effect);
  effect.magic = FIXTURE_KIND == 3 ? 0x12345678 : kEffectMagic;
  effect.dispatcher = dispatch;
  effect.setParameter = setParameter;
  effect.getParameter = getParameter;
  effect.processReplacing = copy;
  effect.numInputs = effect.numOutputs = channels;
  effect.flags = effFlagsCanReplacing;
  effect.uniqueID = fourCharCode('F', 'x', 't', 'r');
  return &effect;
}

}  // namespace

#if FIXTURE_KIND == 1
extern "C" VST_EXPORT int notAnEntryPoint() {
  return 0;
}
#elif FIXTURE_KIND == 5
extern "C" VST_EXPORT AEffect* VSTCALLBACK fixtureMain(audioMasterCallback) __asm__("main");
extern "C" AEffect* VSTCALLBACK fixtureMain(audioMasterCallback) {
  return makeEffect(2);
}
#else
extern "C" VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback master) {
  if (FIXTURE_KIND == 2 || master(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0) return nullptr;
  return makeEffect(FIXTURE_KIND == 4 ? 1 : 2);
}
#endif
