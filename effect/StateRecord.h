// The state record that hosts store in a session (LV2's state interface, the VST3 and CLAP state
// calls): the first 72 bytes are exactly a preset file's, so a .prg file is a state record too,
// then a length-prefixed tail in which later versions add their fields.
//
//   offset  size  field
//   0       4     tag, host order as in a preset file ('Vltr' when written here)
//   4       32    the program name, NUL-terminated, at most 31 characters
//   36      36    the nine parameter positions, big-endian floats, index order
//   72      4     L: the tail's length in bytes, big-endian (8 in version 1, 12 in version 2)
//   76      4     the record's version (1 or 2), big-endian
//   80      4     the oldest reader version that can read it (1), big-endian
//   84      4     version 2: the key control, big-endian (0 Internal, 1 External)
//   88      L-12  the fields of later versions
//
// A reader takes the fields it knows and skips the rest of the tail, so a later version's longer
// record reads here, and a bare 72-byte one (version 0) reads too. Version 2 is written by the
// effects that have a key input, version 1 by the others (VST 2.4); a version 1 reader reads
// either. Pure functions: any thread.
#pragma once

#include <cstddef>
#include <cstdint>

#include "presets/PresetRecord.h"

namespace staterecord {

/// The latest version this build writes and reads.
constexpr std::uint32_t kVersion = 2;
/// The version of the record without the key control.
constexpr std::uint32_t kVersion1 = 1;
/// The oldest reader that can read what this build writes (both versions).
constexpr std::uint32_t kOldestReader = 1;
constexpr std::size_t kProgramSize = sizeof(PresetRecord);
constexpr std::size_t kTailLengthSize = 4;
/// The version fields every tail starts with.
constexpr std::size_t kTailHeaderSize = 8;
/// Version 2's field: the key control.
constexpr std::size_t kKeyFieldSize = 4;
/// The size of a version 1 record.
constexpr std::size_t kVersion1Size = kProgramSize + kTailLengthSize + kTailHeaderSize;
/// The size of a version 2 record: the largest this build writes, enough room for either.
constexpr std::size_t kSize = kVersion1Size + kKeyFieldSize;

/// What a record holds for this version.
struct StateContents {
  PresetRecord program;   // tag, name and the nine positions in host order
  std::uint32_t version;  // 0 for a bare preset record
  bool hasKey;            // version 2 on: the key control is in key
  std::uint32_t key;      // 0 Internal, 1 External; 0 without it
};

/// Writes program as a version 1 record into bytes; returns kVersion1Size, or 0 (nothing
/// written) when capacity is smaller.
std::size_t encode(const PresetRecord& program, unsigned char* bytes, std::size_t capacity);
/// Writes program and the key control (0 or 1; anything else is written as 1) as a version 2
/// record; returns kSize, or 0 (nothing written) when capacity is smaller.
std::size_t encode(const PresetRecord& program, std::uint32_t key, unsigned char* bytes,
                   std::size_t capacity);

/// Reads a record into contents. False, with contents untouched, for one this version cannot
/// read: shorter than 72 bytes; a tail that is cut short, shorter than its version fields, or
/// behind another tag than 'Vltr'; or one whose oldest reader is later than this version; from
/// version 2 on, a tail too short for the key control, or one that is neither 0 nor 1. Bytes
/// after the tail's length are ignored. The positions are not judged here (the effect's rule is).
bool decode(const void* bytes, std::size_t size, StateContents& contents);

}  // namespace staterecord
