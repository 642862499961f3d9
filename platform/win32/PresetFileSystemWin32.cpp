// The preset file system over Win32, with the ANSI ("A") calls: preset paths are single-byte
// text in the system's code page. A 32-bit process on 64-bit Windows reads the registry's
// 32-bit view, so its program-files folder is "Program Files (x86)".
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/PresetFileSystem.h"

namespace presetfs {

namespace {

/// The last-error codes of a name that exists already, from CreateFile's CREATE_NEW.
bool alreadyExists(DWORD error) {
  return error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
}

FileResult failure(DWORD code) {
  const int systemCode = static_cast<int>(code);
  switch (code) {
    case ERROR_SUCCESS:
      return {FileError::other, systemCode};
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      return {FileError::accessDenied, systemCode};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return {FileError::diskFull, systemCode};
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return {FileError::pathTooLong, systemCode};
    case ERROR_PATH_NOT_FOUND:
    case ERROR_FILE_NOT_FOUND:
      return {FileError::notFound, systemCode};
    default:
      return {FileError::other, systemCode};
  }
}

bool writeAll(HANDLE file, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const DWORD chunk = size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, bytes, chunk, &written, nullptr)) return false;
    if (written == 0) {  // a write that makes no progress: the disk is full
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    bytes += written;
    size -= written;
  }
  return true;
}

}  // namespace

const char* accessDeniedHint() {
  return "The Veltran setup program prepares this folder for every user. With the zip, create it "
         "once as the README's Presets section says (a Command Prompt run as administrator).";
}

char pathSeparator() {
  return '\\';
}

bool programFilesFolder(char* out, size_t size) {
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows\\CurrentVersion", 0, KEY_READ, &key) !=
      ERROR_SUCCESS)
    return false;
  // The registry does not promise a terminating NUL: one byte is kept back for it.
  char value[256];
  DWORD type = 0;
  DWORD bytes = sizeof value - 1;
  const LONG result =
      RegQueryValueExA(key, "ProgramFilesDir", nullptr, &type, reinterpret_cast<BYTE*>(value), &bytes);
  RegCloseKey(key);
  if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return false;
  value[bytes] = 0;
  size_t length = strlen(value);
  while (length > 0 && value[length - 1] == '\\') value[--length] = 0;
  if (length == 0 || length + 1 > size) return false;
  std::memcpy(out, value, length + 1);
  return true;
}

bool userConfigFolder(char* out, size_t size) {
  char value[MAX_PATH + 1];
  const DWORD length = GetEnvironmentVariableA("APPDATA", value, sizeof value);
  if (length == 0 || length >= sizeof value || length + 1 > size) return false;
  std::memcpy(out, value, length + 1);
  return true;
}

bool folderExists(const char* path) {
  // A search for "path\*" finds at least the folder's own entry when the folder exists.
  const std::string pattern = std::string(path) + "\\*";
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  FindClose(search);
  return true;
}

FileResult createFolder(const char* path) {
  if (CreateDirectoryA(path, nullptr)) return {};
  const DWORD code = GetLastError();
  // Called for a level that is no folder: whatever exists there is something else.
  if (alreadyExists(code)) return {FileError::notAFolder, static_cast<int>(code)};
  return failure(code);
}

bool listFolder(const char* folder, const std::function<bool(const char*, EntryKind)>& visit) {
  const std::string pattern = std::string(folder) + "*";
  WIN32_FIND_DATAA found;
  const HANDLE search = FindFirstFileA(pattern.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  do {
    const EntryKind kind =
        (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) ? EntryKind::directory : EntryKind::file;
    if (!visit(found.cFileName, kind)) break;
  } while (FindNextFileA(search, &found));
  FindClose(search);
  return true;
}

FileResult readFile(const char* path, void* bytes, size_t capacity, size_t* size) {
  *size = 0;
  const HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return failure(GetLastError());
  auto* at = static_cast<unsigned char*>(bytes);
  while (*size < capacity) {
    DWORD got = 0;
    const DWORD chunk = capacity - *size > 0x10000000u ? 0x10000000u : static_cast<DWORD>(capacity - *size);
    if (!ReadFile(file, at + *size, chunk, &got, nullptr)) {
      const DWORD code = GetLastError();
      CloseHandle(file);
      return failure(code);
    }
    if (got == 0) break;
    *size += got;
  }
  CloseHandle(file);
  return {};
}

FileResult replaceFile(const char* path, const void* bytes, size_t size) {
  const std::string target(path);
  const size_t slash = target.rfind('\\');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);

  // MoveFileEx would refuse a read-only target too; asking first keeps the temporary file unmade.
  const DWORD attributes = GetFileAttributesA(path);
  if (attributes != INVALID_FILE_ATTRIBUTES) {
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) return failure(ERROR_ACCESS_DENIED);
    if (attributes & FILE_ATTRIBUTE_READONLY) return {FileError::readOnly, 0};
  }

  // ".xxxx.tmp" is at most 4 characters longer than the shortest preset file name ("x.prg"), so a
  // target within 255 characters gives a temporary path within MAX_PATH.
  static std::atomic<unsigned> counter{GetCurrentProcessId() * 2654435761u ^ GetTickCount()};
  std::string temporary;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 32 && file == INVALID_HANDLE_VALUE; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, ".%04x.tmp", ++counter & 0xffffu);
    temporary = folder + name;
    file =
        CreateFileA(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && !alreadyExists(GetLastError())) return failure(GetLastError());
  }
  if (file == INVALID_HANDLE_VALUE) return failure(ERROR_FILE_EXISTS);

  // The first failure's code is the one reported; a failure without a code still fails.
  bool ok = writeAll(file, static_cast<const unsigned char*>(bytes), size) && FlushFileBuffers(file);
  DWORD error = ok ? 0 : GetLastError();
  if (!CloseHandle(file) && ok) {
    ok = false;
    error = GetLastError();
  }
  if (ok && !MoveFileExA(temporary.c_str(), path, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    ok = false;
    error = GetLastError();
  }
  if (ok) return {};
  DeleteFileA(temporary.c_str());
  return failure(error);
}

}  // namespace presetfs
