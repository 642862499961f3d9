// Conversions between UTF-8 (our strings) and the UTF-16 of the ABI's fixed-size string fields.
#pragma once

#include <cstddef>
#include <string>

#include "bindings/vst3/Vst3Types.h"

namespace vst3 {

/// The text up to its NUL or capacity characters, whichever comes first, as UTF-8. Unpaired
/// surrogates become U+FFFD.
std::string toUtf8(const char16* text, size_t capacity);

/// utf8 into out, which has room for capacity characters NUL included: cut at a character's
/// boundary when it is too long, always terminated. Bytes that are not UTF-8 become U+FFFD.
void copyUtf16(const std::string& utf8, char16* out, size_t capacity);

/// An ASCII field of capacity bytes, which a plug-in may fill without a NUL.
std::string fixedText(const char8* text, size_t capacity);

}  // namespace vst3
