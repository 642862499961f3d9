// Where the preset files live: program-files folder, maker folder "Halvo", "Plug-In Settings" and
// the product folder, each level created when missing.
#pragma once

#include <cstddef>

#include "platform/PresetFileSystem.h"

/// The longest path, in characters, that the preset folder and its files may have (256 with the NUL).
constexpr size_t kMaxPresetPath = 255;

/// Finds or creates the preset folder of productFolder and writes its path, ending with the
/// platform's separator, into out (256 characters). Windows: "C:\Program Files\Halvo\Plug-In
/// Settings\Veltran\" (Program Files (x86) for a 32-bit process on 64-bit Windows); POSIX:
/// "$XDG_DATA_HOME/Halvo/Plug-In Settings/Veltran/". Returns false with out untouched when the
/// program-files folder can't be found, a level can't be created, or the path would pass 255
/// characters; then why (if given) says which, and where (if given, 256 characters) receives the
/// folder that could not be had, as far as it is known.
bool buildPresetFolder(const char* productFolder, char* out, presetfs::FileResult* why = nullptr,
                       char* where = nullptr);
