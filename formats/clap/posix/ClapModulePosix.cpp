// The module's handle on Linux: the base address of the loaded module, found when the loader runs
// its constructors.
#include <dlfcn.h>

#include "platform/ModuleHandle.h"

namespace {

__attribute__((constructor)) void storeModuleHandle() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&storeModuleHandle), &info) != 0) hInstance = info.dli_fbase;
}

}  // namespace
