#include "presets/PresetFolder.h"

#include <cstring>
#include <string>

#include "parameters/EffectIdentity.h"

namespace {

const char kSettingsFolder[] = "Plug-In Settings";

bool fail(presetfs::FileResult result, const std::string& path, presetfs::FileResult* why, char* where) {
  if (why) *why = result;
  if (where) {
    const size_t length = path.size() < kMaxPresetPath ? path.size() : kMaxPresetPath;
    std::memcpy(where, path.data(), length);
    where[length] = 0;
  }
  return false;
}

}  // namespace

bool buildPresetFolder(const char* productFolder, char* out, presetfs::FileResult* why, char* where) {
  using presetfs::FileError;
  if (productFolder == nullptr || productFolder[0] == 0) return fail({FileError::other, 0}, "", why, where);
  char programFiles[256];
  if (!presetfs::programFilesFolder(programFiles, sizeof programFiles))
    return fail({FileError::notFound, 0}, "", why, where);

  const char separator = presetfs::pathSeparator();
  std::string path = programFiles;
  // The maker folder is the vendor string the effect reports.
  for (const char* level : {identity::kVendorName, kSettingsFolder, productFolder}) {
    path += separator;
    path += level;
    // The result still needs its trailing separator.
    if (path.size() + 1 > kMaxPresetPath) return fail({FileError::pathTooLong, 0}, path, why, where);
    if (presetfs::folderExists(path.c_str())) continue;
    const presetfs::FileResult created = presetfs::createFolder(path.c_str());
    // A second instance may create the level between the test and the creation: test again.
    if (!created.ok() && !presetfs::folderExists(path.c_str())) return fail(created, path, why, where);
  }
  path += separator;
  std::memcpy(out, path.c_str(), path.size() + 1);
  return true;
}
