// The file-system operations that the preset folder and the preset files need, one implementation
// per OS (win32/PresetFileSystemWin32.cpp, posix/PresetFileSystemPosix.cpp). Paths are single-byte
// text (the ANSI code page on Windows, bytes on POSIX), NUL-terminated. All of it runs on the
// editor's ui thread; nothing here is called from the audio thread.
#pragma once

#include <cstddef>
#include <functional>

namespace presetfs {

/// Why a file operation failed, as the system told it.
enum class FileError {
  none,
  accessDenied,  // no right to create or write there (or a read-only medium)
  diskFull,      // no room left on the disk (or the user's quota is used up)
  pathTooLong,   // the system refuses a name or path this long
  notFound,      // a folder on the way does not exist
  readOnly,      // the file exists and is marked read-only
  notAFolder,    // something that is not a folder stands where a folder level belongs
  other,         // any other failure; FileResult::systemCode says which
};

/// The outcome of a file operation: no error, or the error with the system's own code (errno,
/// or GetLastError on Windows; 0 where the refusal is this layer's own).
struct FileResult {
  FileError error = FileError::none;
  int systemCode = 0;
  bool ok() const { return error == FileError::none; }
};

/// A line for the user when the system denied access to the preset folder: how that folder is
/// prepared for standard users (Windows), or nothing where the folder is the user's own.
const char* accessDeniedHint();

/// The separator between folder levels in the paths this layer takes and gives: '\\' or '/'.
char pathSeparator();

/// Writes the folder below which the maker's folder lives, without a trailing separator, into
/// out (size bytes). Windows: the registry value "ProgramFilesDir" under HKEY_LOCAL_MACHINE
/// "Software\Microsoft\Windows\CurrentVersion" (read access only). POSIX: the per-user data
/// folder, $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share, created (0700)
/// when missing. Returns false with out untouched when it can't be found or doesn't fit.
bool programFilesFolder(char* out, size_t size);

/// Writes the user's configuration folder, without a trailing separator, into out (size bytes):
/// Windows, %APPDATA%; POSIX, $XDG_CONFIG_HOME when it is an absolute path, else $HOME/.config,
/// created (0700) when missing. Returns false with out untouched when it can't be found or
/// doesn't fit. (The editor keeps its settings below it; they are no presets, but they are files
/// of the same user.)
bool userConfigFolder(char* out, size_t size);
/// Whether path names an existing folder (no trailing separator).
bool folderExists(const char* path);

/// Creates one folder level with the default rights. Fails when it could not be created,
/// including when something already exists there.
FileResult createFolder(const char* path);

enum class EntryKind { file, directory, other };

/// Calls visit(name, kind) for each entry of folder (which ends with a separator) in the order
/// the system returns them, unsorted, the entries for the folder itself and its parent included.
/// visit returns false to end the search early. Returns false when the search could not start
/// (the folder is missing or can't be read); a failure later on ends the search like its end.
/// `other` is what is neither a plain file nor a folder (devices, pipes, sockets: POSIX only).
bool listFolder(const char* folder, const std::function<bool(const char* name, EntryKind kind)>& visit);

/// Reads up to capacity bytes of the file at path into bytes; *size receives the count read.
/// The file is opened so that other processes may still rename, replace or delete it meanwhile
/// (an editor reading the folder must not make another instance's save fail).
FileResult readFile(const char* path, void* bytes, size_t capacity, size_t* size);

/// Replaces the file at path with size bytes, or creates it. The bytes go to a new temporary
/// file in the same folder, whose name begins with '.' and ends with ".tmp" so that a folder
/// reading never takes it for a preset, are flushed to disk, and the temporary file is renamed
/// over path. On any failure the temporary file is removed and an old file at path is left as it
/// was. A read-only file at path is not replaced. Succeeds when path holds the bytes.
FileResult replaceFile(const char* path, const void* bytes, size_t size);

}  // namespace presetfs
