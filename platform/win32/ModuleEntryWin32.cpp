// The library's module handle on Windows, stored on every DllMain call.
#include <windows.h>

#include "platform/ModuleHandle.h"

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD /*reason*/, LPVOID /*reserved*/) {
  hInstance = instance;
  return TRUE;
}
