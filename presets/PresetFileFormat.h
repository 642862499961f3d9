// The preset file: exactly the 72 bytes of one PresetRecord, the tag and the name as they stand
// and the nine values big-endian. Pure functions, so that a fuzzer can drive the reader on bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "presets/PresetRecord.h"

constexpr size_t kPresetFileSize = sizeof(PresetRecord);

/// Reverses the four bytes of a 32-bit pattern: host order to big-endian and back (every target
/// is little-endian). It never goes through float arithmetic, so NaN patterns survive.
uint32_t swapFloatBytes(uint32_t value);

/// Whether the text from a path's last '.' to its end is exactly ".prg" (case-sensitive).
bool hasPresetExtension(const char* path);

/// Reads a preset file's bytes into record. False, with record untouched, unless size is exactly
/// 72. Nothing else is checked: the tag is copied, the values are stored as they are, and a name
/// without a NUL in its 32 bytes is cut to 31 characters.
bool decodePresetFile(const void* bytes, size_t size, PresetRecord& record);

/// Writes record as the 72 bytes of a preset file into bytes.
void encodePresetFile(const PresetRecord& record, unsigned char* bytes);
