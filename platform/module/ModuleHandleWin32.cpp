// A plug-in module's own handle on Windows, stored on every DllMain call: the editor's bitmaps and
// dialogs are the module's resources, and its window classes are registered with it. Compiled into
// each module itself (veltran_module_handle), not into the platform library, where the runtime's
// default DllMain could be linked in its place.
#include <windows.h>

#include "platform/ModuleHandle.h"

// The C++ runtime is linked statically into the module, and with it an emergency exception
// pool of about 73 KB that it allocates at load time and never frees: a host that loads and
// unloads the module (plug-in scanners do, repeatedly) would lose that much on every unload.
namespace __gnu_cxx {
void __freeres() throw();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  hInstance = instance;
  // reserved is null for FreeLibrary; at process exit the memory goes with the process anyway.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
