#include <stdlib.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "PresetHome.h"

namespace {

std::string& privateHome() {
  static std::string home;
  return home;
}

void removePrivateHome() {
  std::error_code ignored;
  std::filesystem::remove_all(privateHome(), ignored);
}

std::string& blockedHome() {
  static std::string home;
  return home;
}

}  // namespace

void usePrivatePresetHome() {
  if (!privateHome().empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "veltran-editor-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  privateHome() = pattern;
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  // The editor's settings (its size) too: a test's choice must not become the user's.
  setenv("XDG_CONFIG_HOME", (pattern + "/config").c_str(), 1);
  std::atexit(removePrivateHome);
}

bool blockPresetFolder() {
  usePrivatePresetHome();
  blockedHome() = privateHome() + "-blocked";
  std::error_code error;
  std::filesystem::create_directories(blockedHome(), error);
  FILE* file = std::fopen((blockedHome() + "/Halvo").c_str(), "w");
  if (file == nullptr) return false;
  std::fclose(file);
  setenv("XDG_DATA_HOME", blockedHome().c_str(), 1);
  return true;
}

void unblockPresetFolder() {
  setenv("XDG_DATA_HOME", privateHome().c_str(), 1);
  std::error_code ignored;
  std::filesystem::remove_all(blockedHome(), ignored);
}
