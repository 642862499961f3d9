// A plug-in module's own handle on Linux: the base address of the loaded module, found when the
// loader runs its constructors. Compiled into each module itself (veltran_module_handle).
#include <dlfcn.h>

#include "platform/ModuleHandle.h"

namespace {

__attribute__((constructor)) void storeModuleHandle() {
  Dl_info info;
  if (dladdr(reinterpret_cast<void*>(&storeModuleHandle), &info) != 0) hInstance = info.dli_fbase;
}

}  // namespace
