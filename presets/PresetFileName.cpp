#include "presets/PresetFileName.h"

#include <cstring>

namespace {

/// Names Windows gives to devices in every folder, whatever follows their first '.'. The
/// trailing bytes are the code page's superscript digits 1, 2 and 3, which count as digits here.
const char* const kDeviceNames[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
const char* const kNumberedDevices[] = {"COM", "LPT"};
const char kDeviceDigits[] = "0123456789\xb9\xb2\xb3";

bool forbiddenInFileName(unsigned char c) {
  return c < 0x20 || std::strchr("<>:\"/\\|?*", c) != nullptr;
}

bool sameLetters(const std::string& text, const char* upper) {
  if (text.size() != std::strlen(upper)) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i] >= 'a' && text[i] <= 'z' ? static_cast<char>(text[i] - 'a' + 'A') : text[i];
    if (c != upper[i]) return false;
  }
  return true;
}

bool isDeviceName(const std::string& name) {
  // Windows looks at the text before the first '.', without its trailing spaces.
  std::string base = name.substr(0, name.find('.'));
  while (!base.empty() && base.back() == ' ') base.pop_back();
  for (const char* device : kDeviceNames)
    if (sameLetters(base, device)) return true;
  if (base.size() != 4 || base[3] == 0 || std::strchr(kDeviceDigits, base[3]) == nullptr) return false;
  for (const char* device : kNumberedDevices)
    if (sameLetters(base.substr(0, 3), device)) return true;
  return false;
}

}  // namespace

void presetNameFromTyped(const char* typed, char* name) {
  size_t length = 0;
  while (length < 31 && typed[length] != 0 && typed[length] != '.') ++length;
  std::memcpy(name, typed, length);
  name[length] = 0;
}

std::string presetFileName(const char* typed) {
  std::string name(typed);
  for (char& c : name)
    if (forbiddenInFileName(static_cast<unsigned char>(c))) c = '_';
  if (name.empty() || name[0] == '.' || isDeviceName(name)) name.insert(name.begin(), '_');
  return name + ".prg";
}
