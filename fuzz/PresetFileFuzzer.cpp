// Feeds arbitrary bytes to the preset-file reader, and the same bytes as a typed preset name to
// the name rules, checking what must hold for every input:
// - the reader takes exactly 72 bytes, leaves the record untouched otherwise, always leaves a
//   NUL-terminated name, and writing the record back gives the same bytes and value bits;
// - a typed name becomes a file name that stays in its folder, is valid on Windows, is not
//   hidden and ends with ".prg"; the preset name is the typed text up to its first '.'.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "presets/PresetFileFormat.h"
#include "presets/PresetFileName.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

void checkReader(const uint8_t* data, size_t size) {
  PresetRecord record;
  std::memset(&record, 0xa5, sizeof record);
  PresetRecord untouched;
  std::memcpy(&untouched, &record, sizeof record);
  const bool read = decodePresetFile(data, size, record);
  check(read == (size == kPresetFileSize));
  if (!read) {
    check(std::memcmp(&record, &untouched, sizeof record) == 0);
    return;
  }
  check(std::memchr(record.name, 0, sizeof record.name) != nullptr);
  unsigned char written[kPresetFileSize];
  encodePresetFile(record, written);
  // Only the name's last byte may differ: it becomes the NUL of a name that had none.
  check(std::memcmp(written, data, 35) == 0 && std::memcmp(written + 36, data + 36, 36) == 0);
  for (int i = 0; i < 9; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &record.values[i], sizeof bits);
    const uint8_t* big = data + 36 + 4 * i;
    check(bits == (uint32_t{big[0]} << 24 | uint32_t{big[1]} << 16 | uint32_t{big[2]} << 8 | big[3]));
  }
}

/// An independent reading of Windows' device names: the text before the first '.', trailing
/// spaces dropped, compared without case.
bool namesDevice(const std::string& file) {
  std::string base = file.substr(0, file.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (char& c : base) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
  static const char* const devices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
  for (const char* device : devices)
    if (base == device) return true;
  return base.size() == 4 && (base.compare(0, 3, "COM") == 0 || base.compare(0, 3, "LPT") == 0) &&
         std::strchr("0123456789\xb9\xb2\xb3", base[3]) != nullptr && base[3] != 0;
}

void checkNames(const uint8_t* data, size_t size) {
  const std::string typed(reinterpret_cast<const char*>(data),
                          strnlen(reinterpret_cast<const char*>(data), size));
  const std::string file = presetFileName(typed.c_str());
  check(file.size() >= 5 && file.size() <= typed.size() + 5);
  check(file.compare(file.size() - 4, 4, ".prg") == 0 && hasPresetExtension(file.c_str()));
  check(file[0] != '.');
  for (char c : file)
    check(static_cast<unsigned char>(c) >= 0x20 && std::strchr("<>:\"/\\|?*", c) == nullptr);
  check(!namesDevice(file));
  // Ordinary names are kept exactly as typed; the others change only where they must.
  bool ordinary = !typed.empty() && typed[0] != '.' && !namesDevice(typed);
  for (char c : typed)
    ordinary = ordinary && static_cast<unsigned char>(c) >= 0x20 && !std::strchr("<>:\"/\\|?*", c);
  if (ordinary) check(file == typed + ".prg");
  check(file.size() <= typed.size() + 4 + (ordinary ? 0 : 1));

  char name[32];
  std::memset(name, 0x5a, sizeof name);
  presetNameFromTyped(typed.c_str(), name);
  const size_t length = strnlen(name, sizeof name);
  check(length <= 31 && std::memchr(name, '.', length) == nullptr);
  check(typed.compare(0, length, name) == 0);
  check(length == 31 || length == typed.size() || typed[length] == '.');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  checkReader(data, size);
  checkNames(data, size);
  return 0;
}
