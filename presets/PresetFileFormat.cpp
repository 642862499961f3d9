// Byte layout of a preset file: tag (host order), 32-byte name, nine big-endian floats.
#include "presets/PresetFileFormat.h"

#include <cstring>

uint32_t swapFloatBytes(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0x0000ff00u) | ((value << 8) & 0x00ff0000u) | (value << 24);
}

bool hasPresetExtension(const char* path) {
  const char* dot = std::strrchr(path, '.');
  return dot != nullptr && std::strcmp(dot, ".prg") == 0;
}

bool decodePresetFile(const void* bytes, size_t size, PresetRecord& record) {
  if (size != kPresetFileSize) return false;
  PresetRecord read;
  std::memcpy(&read, bytes, sizeof read);
  // The bytes after a name's NUL carry no meaning; a name that has none still must end in one.
  read.name[sizeof read.name - 1] = 0;
  for (float& value : read.values) {
    uint32_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    pattern = swapFloatBytes(pattern);
    std::memcpy(&value, &pattern, sizeof pattern);
  }
  std::memcpy(&record, &read, sizeof read);
  return true;
}

void encodePresetFile(const PresetRecord& record, unsigned char* bytes) {
  PresetRecord written;
  std::memcpy(&written, &record, sizeof written);
  for (float& value : written.values) {
    uint32_t pattern;
    std::memcpy(&pattern, &value, sizeof pattern);
    pattern = swapFloatBytes(pattern);
    std::memcpy(&value, &pattern, sizeof pattern);
  }
  std::memcpy(bytes, &written, sizeof written);
}
