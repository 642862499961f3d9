// The module's exported functions. A host calls InitDll (Windows) or ModuleEntry (Linux) once
// after loading the module and ExitDll / ModuleExit once before unloading it, on its main thread;
// GetPluginFactory in between, as often as it likes. Windows exports them by name through
// Veltran-vst3.def; Linux through default visibility.
#include "formats/vst3/Vst3Factory.h"

#if defined(_WIN32)
#define VST3_EXPORT
#else
#define VST3_EXPORT __attribute__((visibility("default")))
#endif

extern "C" {

VST3_EXPORT vst3::IPluginFactory* VST3_API GetPluginFactory() {
  return new Vst3Factory;
}

#if defined(_WIN32)
VST3_EXPORT bool VST3_API InitDll() {
  return true;
}
VST3_EXPORT bool VST3_API ExitDll() {
  return true;
}
#else
/// sharedLibraryHandle is the host's dlopen handle of this module.
VST3_EXPORT bool ModuleEntry(void*) {
  return true;
}
VST3_EXPORT bool ModuleExit() {
  return true;
}
#endif
}
