// The preset files of the program store: reading a folder of them into the records, reading one,
// and saving the current settings as one. All of it runs on the editor's ui thread.
#include <cstring>
#include <string>

#include "parameters/EffectIdentity.h"
#include "presets/CVeltranProgramStore.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetFileName.h"
#include "presets/PresetFolder.h"

namespace {

SaveOutcome outcomeOf(SaveOutcome::Reason reason, const std::string& folder,
                      presetfs::FileResult system = {}) {
  SaveOutcome outcome;
  outcome.reason = reason;
  outcome.system = system;
  outcome.folder = folder;
  return outcome;
}

/// The preset folder into folder (256 characters); false, with outcome saying why, when it
/// can't be had.
bool findPresetFolder(char* folder, SaveOutcome& outcome) {
  presetfs::FileResult why;
  char where[256] = {};
  if (buildPresetFolder(identity::kEffectName, folder, &why, where)) return true;
  const bool tooLong = why.error == presetfs::FileError::pathTooLong;
  outcome = outcomeOf(tooLong ? SaveOutcome::kPathTooLong : SaveOutcome::kFolderUnavailable, where, why);
  return false;
}

}  // namespace

// The path is the preset folder (as buildPresetFolder gives it for this product) followed by the
// name as the user typed it. Everything after the folder is the typed name, separators and all,
// so a typed "../x" or "C:\x" names a file inside the folder (presetFileName) and never another
// place; a path that does not start with the preset folder is refused. Nothing changes unless
// the file was written: the record's name and values, the program name and, last, the caller's
// buffer, which then holds the written file's path (folder, file name, ".prg").
SaveOutcome CVeltranProgramStore::savePresetFile(char* path) {
  if (path == nullptr) return outcomeOf(SaveOutcome::kPathTooLong, "");
  const size_t pathLength = strnlen(path, kMaxPresetPath + 1);
  if (pathLength > kMaxPresetPath)
    return outcomeOf(SaveOutcome::kPathTooLong, "");  // no 256-character buffer

  char folder[256];
  SaveOutcome outcome;
  if (!findPresetFolder(folder, outcome)) return outcome;
  const size_t folderLength = std::strlen(folder);
  if (pathLength < folderLength || std::memcmp(path, folder, folderLength) != 0)
    return outcomeOf(SaveOutcome::kFolderUnavailable, folder);

  const char* typed = path + folderLength;
  char name[32];
  presetNameFromTyped(typed, name);
  // A name that starts with '.' keeps nothing for the preset: it would list as an empty entry.
  if (name[0] == 0) return outcomeOf(SaveOutcome::kEmptyName, folder);
  const std::string filePath = folder + presetFileName(typed);
  // A cut path would name another file.
  if (filePath.size() > kMaxPresetPath) return outcomeOf(SaveOutcome::kPathTooLong, folder);

  // The file gets what the record will hold after the save: its tag, the new name over the old
  // bytes (as setPresetName leaves them) and the captured values.
  PresetRecord saved;
  std::memcpy(&saved, &presetRecords[currentPreset], sizeof saved);
  std::memcpy(saved.name, name, std::strlen(name) + 1);
  for (int i = 0; i < kNumParameters; ++i) saved.values[i] = host.currentProgramParameter(i);
  unsigned char bytes[kPresetFileSize];
  encodePresetFile(saved, bytes);
  const presetfs::FileResult written = presetfs::replaceFile(filePath.c_str(), bytes, sizeof bytes);
  if (!written.ok()) return outcomeOf(SaveOutcome::kWriteFailed, folder, written);

  setPresetName(name);
  setProgramName(name);
  std::memcpy(presetRecords[currentPreset].values, saved.values, sizeof saved.values);
  std::memcpy(path, filePath.c_str(), filePath.size() + 1);
  return outcomeOf(SaveOutcome::kSaved, folder);
}

bool CVeltranProgramStore::loadPresetFile(int index, const char* path) {
  if (index < 0 || index >= kNumPresetRecords || path == nullptr || !hasPresetExtension(path)) return false;
  // One byte more than a preset file: a longer file shows itself by filling it.
  unsigned char bytes[kPresetFileSize + 1];
  size_t size = 0;
  if (!presetfs::readFile(path, bytes, sizeof bytes, &size).ok()) return false;
  ensureAllRecords();
  return decodePresetFile(bytes, size, presetRecords[index]);
}

// Records 2 to 511 take the qualifying files in the order the system lists them; once record
// 511 is filled the search ends and further files are passed over.
int CVeltranProgramStore::loadPresetFolder(const char* folder) {
  if (folder == nullptr) return 0;
  const size_t folderLength = strnlen(folder, kMaxPresetPath + 1);
  if (folderLength + 1 > kMaxPresetPath) return 0;  // no room for the search pattern "folder*"

  int next = 2;
  presetfs::listFolder(folder, [&](const char* name, presetfs::EntryKind kind) {
    if (next >= kNumPresetRecords) return false;
    if (name[0] == '.' || kind != presetfs::EntryKind::file) return true;
    if (folderLength + std::strlen(name) > kMaxPresetPath) return true;
    const std::string path = std::string(folder, folderLength) + name;
    if (loadPresetFile(next, path.c_str())) ++next;
    return true;
  });
  return next > 2 ? next : 0;
}

int CVeltranProgramStore::reloadPresetFolder() {
  // Without a folder there is nothing to list; reading an empty or stale path instead would pick
  // up whatever files lie in the current directory.
  if (buildPresetFolder(identity::kEffectName, presetFolder))
    presetCount = loadPresetFolder(presetFolder);
  else
    presetCount = 0;
  return presetCount;
}

SaveOutcome CVeltranProgramStore::savePreset(const char* typedName) {
  char path[256] = {};
  SaveOutcome outcome;
  if (!findPresetFolder(path, outcome)) return outcome;
  // A path past 255 characters writes nothing: a cut path would name another file.
  if (std::strlen(path) + std::strlen(typedName) > kMaxPresetPath)
    return outcomeOf(SaveOutcome::kPathTooLong, path);
  std::strcat(path, typedName);
  return savePresetFile(path);
}
