#include <windows.h>

#include "platform/DynamicLibrary.h"

bool DynamicLibrary::open(const std::string& path) {
  close();
  handle = reinterpret_cast<void*>(LoadLibraryA(path.c_str()));
  if (handle == nullptr) {
    lastError = "cannot load library (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  return true;
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name)) : nullptr;
}

void DynamicLibrary::close() {
  if (handle) FreeLibrary(static_cast<HMODULE>(handle));
  handle = nullptr;
}
