// The state record that hosts store in a session (LV2's state interface now; the next formats'
// state calls): the first 72 bytes are exactly a preset file's, so a .prg file is a state record
// too, then a length-prefixed tail in which later versions add their fields.
//
//   offset  size  field
//   0       4     tag, host order as in a preset file ('Vltr' when written here)
//   4       32    the program name, NUL-terminated, at most 31 characters
//   36      36    the nine parameter positions, big-endian floats, index order
//   72      4     L: the tail's length in bytes, big-endian
//   76      4     the record's version (1 here), big-endian
//   80      4     the oldest reader version that can read it (1 here), big-endian
//   84      L-8   the fields of later versions (none in version 1)
//
// A reader takes the fields it knows and skips the rest of the tail, so a later version's longer
// record reads here, and a bare 72-byte one (version 0) reads too. Pure functions: any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "presets/PresetRecord.h"

namespace staterecord {

/// The version this build writes and reads.
constexpr std::uint32_t kVersion = 1;
constexpr std::size_t kProgramSize = sizeof(PresetRecord);
constexpr std::size_t kTailLengthSize = 4;
/// The version fields every tail starts with.
constexpr std::size_t kTailHeaderSize = 8;
/// The size of a record as this version writes it.
constexpr std::size_t kSize = kProgramSize + kTailLengthSize + kTailHeaderSize;

/// What a record holds for this version.
struct StateContents {
  PresetRecord program;   // tag, name and the nine positions in host order
  std::uint32_t version;  // 0 for a bare preset record
};

/// Writes program as a record of this version into bytes; returns kSize, or 0 (nothing written)
/// when capacity is smaller.
std::size_t encode(const PresetRecord& program, unsigned char* bytes, std::size_t capacity);

/// Reads a record into contents. False, with contents untouched, for one this version cannot
/// read: shorter than 72 bytes; a tail that is cut short, shorter than its version fields, or
/// behind another tag than 'Vltr'; or one whose oldest reader is later than this version. Bytes
/// after the tail's length are ignored. The positions are not judged here (the effect's rule is).
bool decode(const void* bytes, std::size_t size, StateContents& contents);

}  // namespace staterecord
