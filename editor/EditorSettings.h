// The editor's settings of the user, shared by every instance and every host of that user: one
// small text file, settings.txt, in the user's configuration folder under Halvo/Veltran
// (%APPDATA%\Halvo\Veltran\ on Windows, $XDG_CONFIG_HOME/Halvo/Veltran/ or
// ~/.config/Halvo/Veltran/ elsewhere), one "name=value" line per setting. Lines it does not know
// are kept as they are when it writes. Any user-interface thread: two instances' editors may
// read and write at once (a write replaces the whole file through a rename).
#pragma once

#include <string>

namespace editorsettings {

/// The window's size the user chose: 0 for Automatic, else a scale in percent (100, 125, 150,
/// 175 or 200). A missing or unreadable file, or a value it does not know, is Automatic.
int readSize();
/// Remembers size (0 Automatic); false if the file could not be written, which leaves the file
/// and its other settings as they were.
bool writeSize(int size);

/// The file's path, or an empty text where there is no configuration folder.
std::string settingsPath();

}  // namespace editorsettings
