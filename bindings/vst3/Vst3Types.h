// The scalar types, result codes and identifiers every VST3 interface is built from, and the two
// platform rules the binary layout depends on:
// - interface methods use the Windows COM calling convention: __stdcall on 32-bit Windows (where
//   it differs from the default), the platform's default everywhere else;
// - structs are packed to 8 bytes on Windows (x86 and x64), natural alignment elsewhere. For the
//   types used here both rules give the same layout on our three targets; the static_asserts
//   beside each struct pin it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(_WIN32)
#define VST3_API __stdcall
#define VST3_COM_COMPATIBLE 1
#else
#define VST3_API
#define VST3_COM_COMPATIBLE 0
#endif

namespace vst3 {

using int8 = std::int8_t;
using uint8 = std::uint8_t;
using int16 = std::int16_t;
using uint16 = std::uint16_t;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using int64 = std::int64_t;
using uint64 = std::uint64_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using TBool = uint8;
using tresult = int32;
using FIDString = const char8*;
using String128 = TChar[128];

/// A 16-byte class or interface identifier, as the ABI passes it (a pointer to its first byte).
using TUID = char[16];

// Result codes. On Windows they are the COM HRESULTs (so a COM-aware host reads them as such);
// elsewhere small integers. kResultTrue is kResultOk, kResultFalse the one "no" that is not an error.
#if VST3_COM_COMPATIBLE
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002L);
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057L);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001L);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005L);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFL);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000EL);
#else
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = kResultOk;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

/// An identifier as a value. Identifiers are published as four 32-bit numbers; the bytes they make
/// differ by platform. On Windows the 16 bytes are a COM GUID: the first number little-endian,
/// the second as two little-endian 16-bit halves (high half first), the last two big-endian.
/// Elsewhere all four numbers are stored big-endian, one after the other.
struct Uid {
  char bytes[16];

  static constexpr Uid fromNumbers(uint32 l1, uint32 l2, uint32 l3, uint32 l4) {
    Uid uid{};
#if VST3_COM_COMPATIBLE
    for (int i = 0; i < 4; ++i) uid.bytes[i] = static_cast<char>((l1 >> (8 * i)) & 0xFF);
    const uint32 high = l2 >> 16, low = l2 & 0xFFFF;
    uid.bytes[4] = static_cast<char>(high & 0xFF);
    uid.bytes[5] = static_cast<char>(high >> 8);
    uid.bytes[6] = static_cast<char>(low & 0xFF);
    uid.bytes[7] = static_cast<char>(low >> 8);
    for (int i = 0; i < 4; ++i) uid.bytes[8 + i] = static_cast<char>((l3 >> (24 - 8 * i)) & 0xFF);
    for (int i = 0; i < 4; ++i) uid.bytes[12 + i] = static_cast<char>((l4 >> (24 - 8 * i)) & 0xFF);
#else
    const uint32 numbers[4] = {l1, l2, l3, l4};
    for (int n = 0; n < 4; ++n)
      for (int i = 0; i < 4; ++i)
        uid.bytes[4 * n + i] = static_cast<char>((numbers[n] >> (24 - 8 * i)) & 0xFF);
#endif
    return uid;
  }

  /// The 16 bytes at raw (a TUID as the ABI passes it); all zero for null.
  static Uid fromBytes(const char* raw) {
    Uid uid{};
    if (raw != nullptr) std::memcpy(uid.bytes, raw, sizeof uid.bytes);
    return uid;
  }

  /// The four published numbers back from the bytes, on any platform.
  void toNumbers(uint32 numbers[4]) const;

  bool matches(const char* raw) const {
    return raw != nullptr && std::memcmp(bytes, raw, sizeof bytes) == 0;
  }
  bool operator==(const Uid& other) const {
    return std::memcmp(bytes, other.bytes, sizeof bytes) == 0;
  }
  bool operator!=(const Uid& other) const {
    return !(*this == other);
  }
};
static_assert(sizeof(Uid) == 16, "an identifier is 16 bytes");

}  // namespace vst3
