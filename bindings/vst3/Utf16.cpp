#include "bindings/vst3/Utf16.h"

namespace vst3 {

namespace {

constexpr char32_t kReplacement = 0xFFFD;

void appendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The code point starting at text[i], advancing i past it; a malformed or overlong sequence
// gives U+FFFD and consumes one byte.
char32_t decodeUtf8(const std::string& text, size_t& i) {
  const unsigned char lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
  if (extra < 0 || i + extra > text.size()) return kReplacement;
  char32_t c = lead & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    const unsigned char next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return kReplacement;
    c = (c << 6) | (next & 0x3F);
  }
  const char32_t smallest[] = {0, 0x80, 0x800, 0x10000};
  if (c < smallest[extra] || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000)) return kReplacement;
  i += extra;
  return c;
}

}  // namespace

std::string toUtf8(const char16* text, size_t capacity) {
  std::string out;
  if (text == nullptr) return out;
  for (size_t i = 0; i < capacity && text[i] != 0; ++i) {
    char32_t c = text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < capacity && text[i + 1] >= 0xDC00 && text[i + 1] < 0xE000) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c < 0xE000) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

void copyUtf16(const std::string& utf8, char16* out, size_t capacity) {
  if (out == nullptr || capacity == 0) return;
  size_t used = 0;
  for (size_t i = 0; i < utf8.size();) {
    const char32_t c = decodeUtf8(utf8, i);
    const size_t units = c >= 0x10000 ? 2 : 1;
    if (used + units + 1 > capacity) break;
    if (units == 2) {
      out[used++] = static_cast<char16>(0xD800 + ((c - 0x10000) >> 10));
      out[used++] = static_cast<char16>(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      out[used++] = static_cast<char16>(c);
    }
  }
  out[used] = 0;
}

std::string fixedText(const char8* text, size_t capacity) {
  size_t length = 0;
  while (length < capacity && text[length] != 0) ++length;
  return std::string(text, length);
}

void Uid::toNumbers(uint32 numbers[4]) const {
  const auto byte = [this](int i) { return static_cast<uint32>(static_cast<unsigned char>(bytes[i])); };
  const auto bigEndian = [&](int at) {
    return byte(at) << 24 | byte(at + 1) << 16 | byte(at + 2) << 8 | byte(at + 3);
  };
#if VST3_COM_COMPATIBLE
  numbers[0] = byte(3) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
  numbers[1] = byte(5) << 24 | byte(4) << 16 | byte(7) << 8 | byte(6);
#else
  numbers[0] = bigEndian(0);
  numbers[1] = bigEndian(4);
#endif
  numbers[2] = bigEndian(8);
  numbers[3] = bigEndian(12);
}

}  // namespace vst3
