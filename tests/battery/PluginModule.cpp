#include "tests/battery/PluginModule.h"

#include "tests/battery/BatteryHost.h"

bool PluginModule::load(const std::string& path) {
  unload();
  if (!library.open(path)) {
    lastError = library.error();
    return false;
  }
  for (const char* name : {"VSTPluginMain", "main"}) {
    entry = reinterpret_cast<Entry>(library.symbol(name));
    if (entry) {
      entryNameFound = name;
      return true;
    }
  }
  lastError = "no VSTPluginMain or main export";
  library.close();
  return false;
}

void PluginModule::unload() {
  entry = nullptr;
  library.close();
}

AEffect* PluginModule::create() const {
  return entry ? entry(BatteryHost::callback) : nullptr;
}
