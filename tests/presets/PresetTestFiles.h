// Small file helpers for the preset tests: a private scratch folder, preset files built from
// bytes, and folder listings to compare before and after an operation.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/PresetFileSystem.h"
#include "presets/PresetFileFormat.h"

namespace presettest {

namespace fs = std::filesystem;

/// A new empty folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
public:
  ScratchFolder() {
    // Test programs of several builds may run at once: the folder must be new, not just present.
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    static int made = 0;
    do {
      root = fs::temp_directory_path() /
             ("veltran-presets-" + std::to_string(stamp) + "-" + std::to_string(++made));
    } while (!fs::create_directory(root));
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(root, ignored);
  }
  /// The folder as loadPresetFolder wants it: ending with the separator.
  std::string path() const { return root.string() + presetfs::pathSeparator(); }

  fs::path root;
};

inline void writeBytes(const fs::path& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::vector<unsigned char> readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline uint32_t bitsOf(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

inline float floatOf(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

/// The 72 bytes of a preset file holding name, tag and values whose bit patterns are given.
inline std::vector<unsigned char> presetBytes(const char* name, int32_t tag = 0,
                                              const uint32_t* values = nullptr) {
  PresetRecord record;
  std::memset(&record, 0, sizeof record);
  record.tag = tag;
  std::strncpy(record.name, name, sizeof record.name - 1);
  for (int i = 0; i < 9; ++i) record.values[i] = floatOf(values ? values[i] : bitsOf(i / 10.0f));
  std::vector<unsigned char> bytes(kPresetFileSize);
  encodePresetFile(record, bytes.data());
  return bytes;
}

/// The names of a folder's entries; an absent folder lists as empty.
inline std::set<std::string> entriesOf(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
    names.insert(it->path().filename().string());
  return names;
}

inline std::set<std::string> newEntries(const std::set<std::string>& before,
                                        const std::set<std::string>& after) {
  std::set<std::string> added;
  for (const std::string& name : after)
    if (before.count(name) == 0) added.insert(name);
  return added;
}

}  // namespace presettest
