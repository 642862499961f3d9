// From the name a user typed to the two names a save writes: the preset name inside the file and
// the file's name in the preset folder. Pure functions, shared by the saver and the fuzzer.
#pragma once

#include <string>

/// The preset name of a typed name: up to its first '.', at most 31 characters, into a 32-byte
/// field. "Soft.Vocal" gives "Soft".
void presetNameFromTyped(const char* typed, char* name);

/// The file name, ".prg" included, under which a typed name is saved. Ordinary names stay exactly
/// as typed ("Soft.Vocal" -> "Soft.Vocal.prg", leading and trailing spaces kept). The result never
/// leaves the folder and is a valid name on Windows and POSIX alike, so preset folders can move
/// between systems: separators and the characters Windows forbids become '_', and a '_' goes in
/// front of an empty name, of a name that begins with '.' (it would be hidden and never listed)
/// and of a Windows device name (CON, NUL, COM1, ... with or without an extension).
std::string presetFileName(const char* typed);
