#include "presets/PresetFolder.h"

#include <cstring>
#include <string>

#include "platform/PresetFileSystem.h"

namespace {

// The maker folder is the vendor string the effect reports.
const char kMakerFolder[] = "Halvo";
const char kSettingsFolder[] = "Plug-In Settings";

}  // namespace

bool buildPresetFolder(const char* productFolder, char* out) {
  if (productFolder == nullptr || productFolder[0] == 0) return false;
  char programFiles[256];
  if (!presetfs::programFilesFolder(programFiles, sizeof programFiles)) return false;

  const char separator = presetfs::pathSeparator();
  std::string path = programFiles;
  for (const char* level : {kMakerFolder, kSettingsFolder, productFolder}) {
    path += separator;
    path += level;
    if (path.size() + 1 > kMaxPresetPath) return false;  // the result still needs its trailing separator
    // A second instance may create the level between the test and the creation: test again.
    if (!presetfs::folderExists(path.c_str()) && !presetfs::createFolder(path.c_str()) &&
        !presetfs::folderExists(path.c_str()))
      return false;
  }
  path += separator;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}
