#include <dlfcn.h>

#include "platform/DynamicLibrary.h"

bool DynamicLibrary::open(const std::string& path) {
  close();
  // A bare name would search the system paths; a plug-in is always named by its path.
  std::string name = path.find('/') == std::string::npos ? "./" + path : path;
  handle = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) {
    const char* message = dlerror();
    lastError = message ? message : "cannot load library";
    return false;
  }
  return true;
}

void* DynamicLibrary::symbol(const char* name) const {
  return handle ? dlsym(handle, name) : nullptr;
}

void DynamicLibrary::close() {
  if (handle) dlclose(handle);
  handle = nullptr;
}
