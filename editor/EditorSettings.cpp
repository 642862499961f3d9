#include "editor/EditorSettings.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/PresetFileSystem.h"

namespace editorsettings {

namespace {

constexpr const char* kSizeKey = "size=";
constexpr size_t kMaxFileBytes = 4096;  // a few lines; a larger file is not ours to rewrite

// The folder of the file below the configuration folder, its levels created when asked.
std::string folderPath(bool create) {
  char root[1024];
  if (!presetfs::userConfigFolder(root, sizeof root)) return std::string();
  std::string path = root;
  for (const char* level : {"Halvo", "Veltran"}) {
    path += presetfs::pathSeparator();
    path += level;
    if (create && !presetfs::folderExists(path.c_str()) && !presetfs::createFolder(path.c_str()).ok())
      return std::string();
  }
  return path;
}

bool readText(const std::string& path, std::string& text) {
  char bytes[kMaxFileBytes];
  size_t size = 0;
  if (!presetfs::readFile(path.c_str(), bytes, sizeof bytes, &size).ok() || size == sizeof bytes)
    return false;
  text.assign(bytes, size);
  return true;
}

// Calls visit with each line of text, without its end ("\n", or "\r\n" from an editor on
// Windows), until visit returns false.
template <typename Visit>
void forEachLine(const std::string& text, Visit visit) {
  for (size_t at = 0; at < text.size();) {
    const size_t end = std::min(text.find('\n', at), text.size());
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!visit(line)) return;
    at = end + 1;
  }
}

bool isSizeLine(const std::string& line) {
  return line.compare(0, std::strlen(kSizeKey), kSizeKey) == 0;
}

int parseSize(const char* value) {
  char* end = nullptr;
  const long percent = std::strtol(value, &end, 10);
  if (end == value) return 0;
  for (long known : {100L, 125L, 150L, 175L, 200L})
    if (percent == known) return static_cast<int>(percent);
  return 0;
}

}  // namespace

std::string settingsPath() {
  const std::string folder = folderPath(false);
  return folder.empty() ? std::string() : folder + presetfs::pathSeparator() + "settings.txt";
}

int readSize() {
  std::string text;
  const std::string path = settingsPath();
  if (path.empty() || !readText(path, text)) return 0;
  int size = 0;
  forEachLine(text, [&size](const std::string& line) {
    if (!isSizeLine(line)) return true;
    size = parseSize(line.c_str() + std::strlen(kSizeKey));
    return false;
  });
  return size;
}

bool writeSize(int size) {
  if (folderPath(true).empty()) return false;
  const std::string path = settingsPath();
  std::string old, text;
  if (readText(path, old))
    // Every other line stays as it was.
    forEachLine(old, [&text](const std::string& line) {
      if (!line.empty() && !isSizeLine(line)) text += line + "\n";
      return true;
    });
  text += std::string(kSizeKey) + (size == 0 ? std::string("automatic") : std::to_string(size)) + "\n";
  return presetfs::replaceFile(path.c_str(), text.data(), text.size()).ok();
}

}  // namespace editorsettings
