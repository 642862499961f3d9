// The preset file system over POSIX. The per-user data folder stands in for Windows' program-files
// folder, so presets live in $XDG_DATA_HOME/Halvo/Plug-In Settings/Veltran/.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/PresetFileSystem.h"

namespace presetfs {

namespace {

/// Creates every missing level of an absolute path, as the XDG rules ask for the data folder.
bool createChain(const std::string& path) {
  for (size_t at = 1; at <= path.size(); ++at) {
    if (at != path.size() && path[at] != '/') continue;
    const std::string level = path.substr(0, at);
    if (mkdir(level.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return folderExists(path.c_str());
}

FileResult failure(int code) {
  switch (code) {
    case EACCES:
    case EPERM:
    case EROFS:
      return {FileError::accessDenied, code};
    case ENOSPC:
    case EDQUOT:
      return {FileError::diskFull, code};
    case ENAMETOOLONG:
      return {FileError::pathTooLong, code};
    case ENOENT:
      return {FileError::notFound, code};
    case ENOTDIR:
      return {FileError::notAFolder, code};
    default:
      return {FileError::other, code};
  }
}

bool writeAll(int fd, const unsigned char* bytes, size_t size) {
  while (size > 0) {
    const ssize_t written = write(fd, bytes, size);
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;  // a write that makes no progress: the disk is full
    if (written <= 0) return false;
    bytes += written;
    size -= static_cast<size_t>(written);
  }
  return true;
}

/// Makes the rename itself durable; a failure here leaves the new file in place, so it is ignored.
void syncFolder(const std::string& folder) {
  const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

}  // namespace

const char* accessDeniedHint() {
  return "";
}

char pathSeparator() {
  return '/';
}

namespace {

// $variable when it is an absolute path (relative values are to be ignored), else $HOME/fallback,
// created when missing.
bool xdgFolder(const char* variable, const char* fallback, char* out, size_t size) {
  std::string root;
  const char* value = std::getenv(variable);
  if (value != nullptr && value[0] == '/') {
    root = value;
  } else {
    const char* home = std::getenv("HOME");
    if (home == nullptr || home[0] != '/') return false;
    root = std::string(home) + fallback;
  }
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  if (root.size() + 1 > size || !createChain(root)) return false;
  if (root == "/") root.clear();  // the levels below then start with the separator
  std::memcpy(out, root.c_str(), root.size() + 1);
  return true;
}

}  // namespace

bool programFilesFolder(char* out, size_t size) {
  return xdgFolder("XDG_DATA_HOME", "/.local/share", out, size);
}

bool userConfigFolder(char* out, size_t size) {
  return xdgFolder("XDG_CONFIG_HOME", "/.config", out, size);
}

bool folderExists(const char* path) {
  struct stat info;
  return stat(path, &info) == 0 && S_ISDIR(info.st_mode);
}

FileResult createFolder(const char* path) {
  if (mkdir(path, 0777) == 0) return {};
  const int code = errno;
  // Called for a level that is no folder: whatever exists there is something else.
  if (code == EEXIST) return {FileError::notAFolder, code};
  return failure(code);
}

bool listFolder(const char* folder, const std::function<bool(const char*, EntryKind)>& visit) {
  DIR* dir = opendir(folder);
  if (dir == nullptr) return false;
  const std::string prefix(folder);
  while (const dirent* entry = readdir(dir)) {
    // stat follows links, so a link to a preset file counts as the file, as on Windows.
    struct stat info;
    EntryKind kind = EntryKind::other;
    if (stat((prefix + entry->d_name).c_str(), &info) == 0) {
      if (S_ISREG(info.st_mode)) kind = EntryKind::file;
      if (S_ISDIR(info.st_mode)) kind = EntryKind::directory;
    }
    if (!visit(entry->d_name, kind)) break;
  }
  closedir(dir);
  return true;
}

FileResult readFile(const char* path, void* bytes, size_t capacity, size_t* size) {
  *size = 0;
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return failure(errno);
  auto* at = static_cast<unsigned char*>(bytes);
  while (*size < capacity) {
    const ssize_t got = read(fd, at + *size, capacity - *size);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      const int code = errno;
      close(fd);
      return failure(code);
    }
    if (got == 0) break;
    *size += static_cast<size_t>(got);
  }
  close(fd);
  return {};
}

FileResult replaceFile(const char* path, const void* bytes, size_t size) {
  const std::string target(path);
  const size_t slash = target.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);

  // Opening a read-only file for writing fails for its user; a rename would replace it anyway.
  struct stat existing;
  if (stat(path, &existing) == 0) {
    if (S_ISDIR(existing.st_mode)) return {FileError::other, EISDIR};
    if (!S_ISREG(existing.st_mode) || (existing.st_mode & 0222) == 0) return {FileError::readOnly, 0};
  }

  // Short names (".xxxx.tmp"), so that the temporary path is never much longer than the target's.
  static std::atomic<unsigned> counter{static_cast<unsigned>(getpid()) * 2654435761u ^
                                       static_cast<unsigned>(time(nullptr))};
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; attempt < 32 && fd < 0; ++attempt) {
    char name[16];
    std::snprintf(name, sizeof name, ".%04x.tmp", ++counter & 0xffffu);
    temporary = folder + name;
    fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return failure(errno);
  }
  if (fd < 0) return {FileError::other, EEXIST};

  // The first failure's code is the one reported; a failure without a code still fails.
  bool ok = writeAll(fd, static_cast<const unsigned char*>(bytes), size) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && rename(temporary.c_str(), path) != 0) {
    ok = false;
    error = errno;
  }
  if (ok) {
    syncFolder(folder);
    return {};
  }
  unlink(temporary.c_str());
  return failure(error);
}

}  // namespace presetfs
