// The preset files of CHalvoVST: reading a folder of them into the records, reading one, and
// saving the current settings as one. All of it runs on the editor's ui thread.
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/PresetFileSystem.h"
#include "plugin/CHalvoVST.h"
#include "presets/PresetFileFormat.h"
#include "presets/PresetFileName.h"
#include "presets/PresetFolder.h"

// The path is the preset folder (as buildPresetFolder gives it for this product) followed by the
// name as the user typed it. Everything after the folder is the typed name, separators and all,
// so a typed "../x" or "C:\x" names a file inside the folder (presetFileName) and never another
// place; a path that does not start with the preset folder is refused. Nothing changes unless
// the file was written: the record's name and values, the program name and, last, the caller's
// buffer, which then holds the written file's path (folder, file name, ".prg").
bool CHalvoVST::savePresetFile(char* path) {
  if (path == nullptr) return false;
  const size_t pathLength = strnlen(path, kMaxPresetPath + 1);
  if (pathLength > kMaxPresetPath) return false;  // not a NUL-terminated 256-character buffer

  char product[256] = {};
  getProductString(product);
  char folder[256];
  if (!buildPresetFolder(product, folder)) return false;
  const size_t folderLength = std::strlen(folder);
  if (pathLength < folderLength || std::memcmp(path, folder, folderLength) != 0) return false;

  const char* typed = path + folderLength;
  const std::string filePath = folder + presetFileName(typed);
  if (filePath.size() > kMaxPresetPath) return false;  // a cut path would name another file

  char name[32];
  presetNameFromTyped(typed, name);
  // The file gets what the record will hold after the save: its tag, the new name over the old
  // bytes (as setPresetName leaves them) and the captured values.
  PresetRecord saved;
  std::memcpy(&saved, &presetRecords[currentPreset], sizeof saved);
  std::memcpy(saved.name, name, std::strlen(name) + 1);
  for (int i = 0; i < kNumParameters; ++i) saved.values[i] = getParameter(i);
  unsigned char bytes[kPresetFileSize];
  encodePresetFile(saved, bytes);
  if (!presetfs::replaceFile(filePath.c_str(), bytes, sizeof bytes)) return false;

  setPresetName(name);
  setProgramName(name);
  std::memcpy(presetRecords[currentPreset].values, saved.values, sizeof saved.values);
  std::memcpy(path, filePath.c_str(), filePath.size() + 1);
  return true;
}

bool CHalvoVST::loadPresetFile(int index, const char* path) {
  if (index < 0 || index >= kNumPresetRecords || path == nullptr || !hasPresetExtension(path)) return false;
  FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  // One byte more than a preset file: a longer file shows itself by filling it.
  unsigned char bytes[kPresetFileSize + 1];
  const size_t size = std::fread(bytes, 1, sizeof bytes, file);
  std::fclose(file);
  return decodePresetFile(bytes, size, presetRecords[index]);
}

// Records 2 to 511 take the qualifying files in the order the system lists them; once record
// 511 is filled the search ends and further files are passed over.
int CHalvoVST::loadPresetFolder(const char* folder) {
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
