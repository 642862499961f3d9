// Who the effect is: the names and numbers that the host, the preset folder, the programs and
// the About box show. The one place they are written.
#pragma once

#include <cstdint>

namespace identity {

/// The effect's name and product string; also the preset folder's product level.
inline constexpr char kEffectName[] = "Veltran";
/// The vendor string; also the preset folder's maker level.
inline constexpr char kVendorName[] = "Halvo";
/// The host's vendor version number.
inline constexpr int32_t kVendorVersion = 1000;
/// The product's version as users read it (the About box, the packages): the build's project
/// version.
inline constexpr char kVersionText[] = VELTRAN_VERSION;
/// The CLAP plug-in id: hosts keep sessions by it, so it never changes.
inline constexpr char kClapPluginId[] = "com.halvo.veltran";
/// The unique ID 'Vltr', first character in the most significant byte.
inline constexpr int32_t kUniqueID = ('V' << 24) | ('l' << 16) | ('t' << 8) | 'r';
/// The factory program's name, and the name of the two working records before any save.
inline constexpr char kFactoryProgramName[] = "Factory Setting";
inline constexpr char kUntitledName[] = "Untitled";

}  // namespace identity
