// The module's handle on Windows, stored on every DllMain call: the editor's bitmaps and dialog
// are resources of this DLL.
#include <windows.h>

#include "platform/ModuleHandle.h"

// The C++ runtime is linked statically, with an emergency exception pool it allocates at load
// and never frees: a scanner that loads and unloads the module would lose it on every unload.
namespace __gnu_cxx {
void __freeres() throw();
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID reserved) {
  hInstance = instance;
  // reserved is null for FreeLibrary; at process exit the memory goes with the process anyway.
  if (reason == DLL_PROCESS_DETACH && reserved == nullptr) __gnu_cxx::__freeres();
  return TRUE;
}
