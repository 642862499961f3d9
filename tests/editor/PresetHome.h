// Where the editor tests' preset files go. POSIX: a private data folder (XDG_DATA_HOME) made for
// this test program. Windows (under wine): the prefix's own program-files folder, which the test
// programs that save presets take turns at (ctest's "preset-folder" lock).
#pragma once

/// Points the preset folder somewhere private where the platform allows; call before the first
/// buildPresetFolder. Safe to call again.
void usePrivatePresetHome();

/// Makes the preset folder impossible to create (a file stands where its maker's folder would be)
/// until unblockPresetFolder; false where the platform's folder can't be moved aside for one
/// process (Windows: the registry of the whole prefix names it).
bool blockPresetFolder();
void unblockPresetFolder();
