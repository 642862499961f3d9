// The plug-in library as a host holds it: loaded by path, effects created through its exported
// entry (VSTPluginMain, or main for older hosts) with the battery's callback.
#pragma once

#include <string>

#include "bindings/vst2/VstAbi.h"
#include "platform/DynamicLibrary.h"

class PluginModule {
public:
  bool load(const std::string& path);
  void unload();
  bool loaded() const { return entry != nullptr; }
  /// Which export was found, for the report.
  const char* entryName() const { return entryNameFound; }
  const std::string& error() const { return lastError; }
  /// A new effect from the entry, or null when the entry refuses.
  AEffect* create() const;

private:
  using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
  DynamicLibrary library;
  Entry entry = nullptr;
  const char* entryNameFound = "";
  std::string lastError;
};
