// The library's exported entry: the host calls it once per effect instance.
#include <new>

#include "formats/vst2/CHalvoVST.h"

AudioEffect* createEffectInstance(audioMasterCallback audioMaster) {
  return new (std::nothrow) CHalvoVST(audioMaster);
}

extern "C" VST_EXPORT AEffect* VSTCALLBACK VSTPluginMain(audioMasterCallback audioMaster) {
  if (audioMaster == nullptr || audioMaster(nullptr, audioMasterVersion, 0, 0, nullptr, 0.0f) == 0)
    return nullptr;
  AudioEffect* effect = createEffectInstance(audioMaster);
  return effect ? effect->getAeffect() : nullptr;
}

#if !defined(_WIN32)
// Older Linux hosts look for "main". C++ reserves that name for the program's own main, so the
// alias is made under another name and given the symbol "main" (Windows aliases it in Veltran.def).
extern "C" VST_EXPORT AEffect* VSTCALLBACK vstMainAlias(audioMasterCallback audioMaster) __asm__("main");
extern "C" AEffect* VSTCALLBACK vstMainAlias(audioMasterCallback audioMaster) {
  return VSTPluginMain(audioMaster);
}
#endif
