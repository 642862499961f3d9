#include <windows.h>

#include "platform/BitmapResource.h"
#include "platform/ModuleHandle.h"

namespace {

// The module whose resources we read: the plug-in library once DllMain has run; in a program that
// links the code directly (tests), whichever module contains this code.
HMODULE resourceModule() {
  if (hInstance) return static_cast<HMODULE>(hInstance);
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&resourceModule), &module);
  return module;
}

}  // namespace

const unsigned char* findBitmapResource(int id, size_t* size) {
  HMODULE module = resourceModule();
  HRSRC info = FindResourceA(module, MAKEINTRESOURCEA(id), MAKEINTRESOURCEA(2) /* RT_BITMAP */);
  if (!info) return nullptr;
  HGLOBAL handle = LoadResource(module, info);
  if (!handle) return nullptr;
  // A resource is mapped with its module and needs no freeing.
  const void* data = LockResource(handle);
  if (!data) return nullptr;
  *size = SizeofResource(module, info);
  return static_cast<const unsigned char*>(data);
}
