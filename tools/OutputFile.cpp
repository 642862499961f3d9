#include "tools/OutputFile.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr size_t kBufferBytes = 1 << 16;
// Linux gives up on a path after 40 links; so do we.
constexpr int kMaxLinks = 40;

// The temporary files that exist right now, for the signal handler to remove. A slot's path is
// complete before its flag is set, and the handler only reads, so no lock is needed.
constexpr int kSlots = 4;
struct PendingFile {
  volatile sig_atomic_t used;
  char path[PATH_MAX];
};
PendingFile pending[kSlots];
bool handlersInstalled = false;

void removePendingAndDie(int signalNumber) {
  for (PendingFile& file : pending)
    if (file.used) unlink(file.path);
  signal(signalNumber, SIG_DFL);
  raise(signalNumber);
}

void installHandlers() {
  if (handlersInstalled) return;
  handlersInstalled = true;
  struct sigaction action {};
  action.sa_handler = removePendingAndDie;
  sigemptyset(&action.sa_mask);
  for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) sigaction(signalNumber, &action, nullptr);
}

int addPending(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    if (pending[i].used) continue;
    std::memcpy(pending[i].path, path.c_str(), path.size() + 1);
    pending[i].used = 1;
    return i;
  }
  return -1;
}

void dropPending(int slot) {
  if (slot >= 0) pending[slot].used = 0;
}

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t currentUmask() {
  const mode_t mask = umask(022);
  umask(mask);
  return mask;
}

}  // namespace

OutputFile::~OutputFile() {
  discard();
}

bool OutputFile::failed(const std::string& what, int code, std::string& error) {
  error = what + " '" + given + "': " + std::strerror(code);
  discard();
  return false;
}

bool OutputFile::resolve(const std::string& path, struct stat& status, std::string& error) {
  // Follow links by hand: realpath() cannot, when the last link leads to a file not yet made.
  std::string current = path;
  for (int hops = 0;; ++hops) {
    if (hops > kMaxLinks) return failed("cannot write", ELOOP, error);
    if (lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) return failed("cannot write", errno, error);
      break;
    }
    if (!S_ISLNK(status.st_mode)) {
      existed = true;
      break;
    }
    std::vector<char> text(PATH_MAX + 1);
    const ssize_t length = readlink(current.c_str(), text.data(), PATH_MAX);
    if (length < 0) return failed("cannot write", errno, error);
    const std::string link(text.data(), static_cast<size_t>(length));
    current = link[0] == '/' ? link : folderOf(current) + "/" + link;
  }

  const std::string name = nameOf(current);
  if (name.empty() || name == "." || name == ".." || (existed && S_ISDIR(status.st_mode))) {
    error = "cannot write '" + given + "': it is a folder";
    return false;
  }
  char canonical[PATH_MAX];
  if (realpath(folderOf(current).c_str(), canonical) == nullptr) return failed("cannot write", errno, error);
  folder = canonical;
  target = (folder == "/" ? "" : folder) + "/" + name;
  return true;
}

bool OutputFile::prepare(const std::string& path, const std::vector<std::string>& inputs,
                         std::string& error) {
  discard();
  given = path;
  prepared = false;
  if (path.empty()) {
    error = "the output file name is empty";
    return false;
  }

  struct stat status {};
  existed = false;
  if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode) && !S_ISDIR(status.st_mode)) {
    // A device, FIFO or socket, found by the kernel through any links (also /dev/stdout's
    // /proc/self/fd link to a pipe, which has no name readlink could follow): opened as named.
    existed = true;
    target = path;
    folder.clear();
    // This process's own standard output (/dev/stdout into a pipe): the file is written through
    // a copy of the original descriptor, taken here, and the command's report moves to stderr
    // before anything is printed, so that it cannot mix with the file's bytes.
    struct stat out {};
    if (fstat(STDOUT_FILENO, &out) == 0 && out.st_dev == status.st_dev && out.st_ino == status.st_ino) {
      std::fflush(stdout);
      fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
      if (fd < 0) return failed("cannot write", errno, error);
      signal(SIGPIPE, SIG_IGN);
      dup2(STDERR_FILENO, STDOUT_FILENO);
    }
  } else if (!resolve(path, status, error)) {
    return false;
  }

  if (existed) {
    if (S_ISBLK(status.st_mode)) {
      // Writing a WAV file over a disk is never what was meant.
      error = "cannot write '" + given + "': it is a block device";
      return false;
    }
    if (S_ISSOCK(status.st_mode)) {
      error = "cannot write '" + given + "': it is a socket";
      return false;
    }
    for (const std::string& input : inputs) {
      struct stat read {};
      if (stat(input.c_str(), &read) == 0 && read.st_dev == status.st_dev && read.st_ino == status.st_ino) {
        error = "the output '" + given + "' is the same file as the input '" + input +
                "'; refusing to write over what is being read";
        return false;
      }
    }
  }
  replacing = !existed || S_ISREG(status.st_mode);
  mode = existed ? status.st_mode & 07777 : 0666 & ~currentUmask();
  // A file that could not be written in place must not be replaced either.
  if (replacing && existed && access(target.c_str(), W_OK) != 0) return failed("cannot write", errno, error);
  if (replacing && access(folder.c_str(), W_OK | X_OK) != 0) return failed("cannot write", errno, error);
  prepared = true;
  return true;
}

bool OutputFile::sameTarget(const OutputFile& other) const {
  if (target == other.target) return true;
  struct stat a {};
  struct stat b {};
  return stat(target.c_str(), &a) == 0 && stat(other.target.c_str(), &b) == 0 && a.st_dev == b.st_dev &&
         a.st_ino == b.st_ino;
}

bool OutputFile::open(std::string& error) {
  if (!prepared || finished) {
    error = "cannot write '" + given + "': " + (finished ? "already finished" : "not prepared");
    return false;
  }
  if (fd >= 0) return true;
  buffer.clear();
  buffer.reserve(kBufferBytes);
  if (!replacing) {
    // Reported as EPIPE instead of killing the tool when a FIFO's reader goes away.
    signal(SIGPIPE, SIG_IGN);
    // Opening a FIFO for writing blocks until a process opens it for reading: asked first without
    // waiting, so that the user hears why nothing happens (or, with --no-wait, the command fails).
    fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0 && errno == ENXIO) {
      if (!waitForReader) {
        error = "cannot write '" + given + "': no process is reading the FIFO (without --no-wait, " +
                "the command waits for one)";
        return false;
      }
      std::fprintf(stderr, "vsthost: waiting for a process to read the FIFO '%s' (Ctrl-C stops)\n",
                   given.c_str());
      fd = ::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
    }
    if (fd < 0) return failed("cannot write", errno, error);
    // Writes block as usual once the file is open.
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0)
      return failed("cannot write", errno, error);
    return true;
  }
  installHandlers();
  std::string pattern = (folder == "/" ? "" : folder) + "/.vsthost-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back(0);
  // Blocked while the name is made and recorded, so a signal cannot leave the file unrecorded.
  sigset_t all, previous;
  sigfillset(&all);
  sigprocmask(SIG_BLOCK, &all, &previous);
  fd = mkstemp(name.data());
  const int code = errno;
  if (fd >= 0) {
    temporary = name.data();
    slot = addPending(temporary);
  }
  sigprocmask(SIG_SETMASK, &previous, nullptr);
  if (fd < 0) return failed("cannot write", code, error);
  if (fchmod(fd, mode) != 0) return failed("cannot write", errno, error);
  return true;
}

bool OutputFile::write(const void* data, size_t bytes, std::string& error) {
  if (fd < 0) {
    error = "cannot write '" + given + "': not open";
    return false;
  }
  const unsigned char* bytesIn = static_cast<const unsigned char*>(data);
  buffer.insert(buffer.end(), bytesIn, bytesIn + bytes);
  return buffer.size() < kBufferBytes || flush(error);
}

bool OutputFile::flush(std::string& error) {
  size_t done = 0;
  while (done < buffer.size()) {
    const ssize_t wrote = ::write(fd, buffer.data() + done, buffer.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return failed("cannot write", wrote < 0 ? errno : EIO, error);
    done += static_cast<size_t>(wrote);
  }
  buffer.clear();
  return true;
}

bool OutputFile::writeAt(long long offset, const void* data, size_t bytes, std::string& error) {
  if (fd < 0 || !replacing) {
    error = "cannot rewrite '" + given + "' in place";
    return false;
  }
  if (!flush(error)) return false;
  const char* bytesIn = static_cast<const char*>(data);
  size_t done = 0;
  while (done < bytes) {
    const ssize_t wrote = pwrite(fd, bytesIn + done, bytes - done, static_cast<off_t>(offset + done));
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return failed("cannot write", wrote < 0 ? errno : EIO, error);
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool OutputFile::finish(std::string& error) {
  if (finished) return true;
  if (fd < 0) {
    error = "cannot write '" + given + "': not open";
    return false;
  }
  if (!flush(error)) return false;
  // A rename is only as safe as the data under it: sync before the new file takes the name.
  if (replacing && fsync(fd) != 0) return failed("cannot write", errno, error);
  const int closed = close(fd);
  fd = -1;
  if (closed != 0) return failed("cannot write", errno, error);
  finished = true;
  return true;
}

bool OutputFile::commit(std::string& error) {
  if (!finish(error)) return false;
  if (replacing) {
    if (rename(temporary.c_str(), target.c_str()) != 0) return failed("cannot replace", errno, error);
    dropPending(slot);
    slot = -1;
    temporary.clear();
  }
  prepared = finished = false;
  return true;
}

void OutputFile::discard() {
  if (fd >= 0) close(fd);
  fd = -1;
  if (!temporary.empty()) unlink(temporary.c_str());
  dropPending(slot);
  slot = -1;
  temporary.clear();
  buffer.clear();
  finished = false;
}
