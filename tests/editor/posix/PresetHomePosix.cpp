#include <stdlib.h>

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

}  // namespace

void usePrivatePresetHome() {
  if (!privateHome().empty()) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "veltran-editor-XXXXXX").string();
  if (!mkdtemp(pattern.data())) return;
  privateHome() = pattern;
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  std::atexit(removePrivateHome);
}
