// The module's handle on Windows, stored on every DllMain call: the editor's bitmaps and the
// Save-As dialog are the module's resources, and its window classes are registered with it.
#include <windows.h>

#include "platform/ModuleHandle.h"

// The C++ runtime is linked statically, with an emergency exception pool it allocates at load time
// and never frees: a host that loads and unloads the module (scanners do) would lose it each time.
namespace __gnu_cxx {
void __freeres() throw();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  hInstance = instance;
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
