/*
 * Packs a program, with or without the key control, into a byte record and reads it back. Both
 * encoders write the preset image first and then a tail that states its own length. decode checks
 * each length before it reads the bytes behind it, and gathers everything in a local copy that
 * reaches the caller only once the whole record is accepted.
 */
#include "effect/StateRecord.h"

#include <cstring>

#include "parameters/EffectIdentity.h"
#include "presets/PresetFileFormat.h"

namespace staterecord {

namespace {

void putBigEndian(std::uint32_t value, unsigned char* bytes) {
  bytes[0] = static_cast<unsigned char>(value >> 24);
  bytes[1] = static_cast<unsigned char>(value >> 16);
  bytes[2] = static_cast<unsigned char>(value >> 8);
  bytes[3] = static_cast<unsigned char>(value);
}

// Each byte is widened before its shift, since a byte of 128 or more shifted by 24 would not fit a
// signed int.
std::uint32_t bigEndianAt(const unsigned char* bytes) {
  return (static_cast<std::uint32_t>(bytes[0]) << 24) | (static_cast<std::uint32_t>(bytes[1]) << 16) |
         (static_cast<std::uint32_t>(bytes[2]) << 8) | static_cast<std::uint32_t>(bytes[3]);
}

}  // namespace

static_assert(kProgramSize == kPresetFileSize, "the record starts with exactly a preset file");

std::size_t encode(const PresetRecord& program, unsigned char* bytes, std::size_t capacity) {
  if (capacity < kVersion1Size) return 0;
  encodePresetFile(program, bytes);
  // The length leaves out its own four bytes: 8 here, in a record of 72 + 4 + 8 = 84.
  putBigEndian(static_cast<std::uint32_t>(kTailHeaderSize), bytes + kProgramSize);
  putBigEndian(kVersion1, bytes + kProgramSize + kTailLengthSize);
  putBigEndian(kOldestReader, bytes + kProgramSize + kTailLengthSize + 4);
  return kVersion1Size;
}

std::size_t encode(const PresetRecord& program, std::uint32_t key, unsigned char* bytes,
                   std::size_t capacity) {
  if (capacity < kSize) return 0;
  encodePresetFile(program, bytes);
  unsigned char* const tail = bytes + kProgramSize + kTailLengthSize;
  putBigEndian(static_cast<std::uint32_t>(kTailHeaderSize + kKeyFieldSize), bytes + kProgramSize);
  putBigEndian(kVersion, tail);
  putBigEndian(kOldestReader, tail + 4);
  // decode refuses a key above 1, so other values must not be written.
  putBigEndian(key == 0 ? 0u : 1u, tail + kTailHeaderSize);
  return kSize;
}

bool decode(const void* data, std::size_t size, StateContents& contents) {
  const auto* bytes = static_cast<const unsigned char*>(data);
  if (!bytes || size < kProgramSize) return false;
  StateContents read{};
  decodePresetFile(bytes, kProgramSize, read.program);
  // A bare preset skips this block, tag check included, and keeps version 0 and no key from the
  // initialization.
  if (size > kProgramSize) {
    if (read.program.tag != identity::kUniqueID) return false;
    if (size < kProgramSize + kTailLengthSize) return false;
    const std::uint32_t length = bigEndianAt(bytes + kProgramSize);
    // Subtracting from size, already known to be large enough, avoids the overflow that adding to
    // a huge length could cause. An 88-byte record leaves 12, so a length of 13 is refused.
    if (length < kTailHeaderSize || length > size - kProgramSize - kTailLengthSize) return false;
    const unsigned char* tail = bytes + kProgramSize + kTailLengthSize;
    read.version = bigEndianAt(tail);
    const std::uint32_t oldestReader = bigEndianAt(tail + 4);
    // A version 3 record passes if its oldest reader is 1 or 2.
    if (read.version == 0 || oldestReader > kVersion) return false;
    // Version 1 has no fields of its own past the header; version 2's key control follows it,
    // and a later version's fields come after that.
    if (read.version >= 2) {
      if (length < kTailHeaderSize + kKeyFieldSize) return false;
      const std::uint32_t key = bigEndianAt(tail + kTailHeaderSize);
      if (key > 1) return false;
      read.hasKey = true;
      read.key = key;
    }
  }
  std::memcpy(&contents, &read, sizeof read);
  return true;
}

}  // namespace staterecord
