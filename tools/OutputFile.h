// One file that a command writes, written so that the command can never destroy what it was
// pointed at:
//
// - A regular file (or none yet) is replaced only when the command succeeds: the bytes go to a
//   short-named temporary file (mkstemp) in the target's own folder, which commit() renames over
//   the target. Any failure before that, a full disk included, removes the temporary file, and
//   so do SIGINT, SIGTERM and SIGHUP.
// - A symbolic link stays a link: the file it leads to (through any number of links) is replaced,
//   through a temporary file in that file's folder.
// - A character device or a FIFO that exists is written straight through, never replaced; a write
//   error on it (/dev/full) is reported like any other.
// - A folder, a block device or a socket is refused, and so is a target that is the same file
//   (device and inode) as one of the command's inputs, before the command reads anything.
//
// Use: prepare() as soon as the arguments are known (it creates nothing), open() once there is
// something to write, write() and commit(). A file destroyed without commit() is discarded.
// Single-threaded, like the tool.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

struct stat;

class OutputFile {
public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  /// Finds what path leads to and checks that it may be written; inputs are the files the command
  /// reads, which the output must not be. Creates nothing. On failure returns false with the reason.
  bool prepare(const std::string& path, const std::vector<std::string>& inputs, std::string& error);
  /// Whether this output and other would write the same file (after links are followed).
  bool sameTarget(const OutputFile& other) const;
  /// Creates the temporary file, or opens the device or FIFO. A FIFO that no process reads yet
  /// is waited for here, with a word on stderr, or refused when the command was told not to wait.
  bool open(std::string& error);
  /// Whether open waits for a FIFO's reader (the default) or fails at once without one.
  void setWaitForReader(bool wait) { waitForReader = wait; }
  bool write(const void* data, size_t bytes, std::string& error);
  /// Whether the bytes go to a new file that can be rewritten in place before commit (false: a
  /// device or FIFO, where what is written is gone).
  bool rewritable() const { return replacing; }
  /// Writes bytes at offset of the new file; only where rewritable().
  bool writeAt(long long offset, const void* data, size_t bytes, std::string& error);
  /// Flushes, syncs and closes the file: every write error shows by now. A command with several
  /// outputs finishes them all before it commits any, so that a full disk changes none of them.
  bool finish(std::string& error);
  /// Finishes the file if that is still to do and renames a temporary file over the target.
  bool commit(std::string& error);
  /// Closes and removes the temporary file, if any; the target stays as it was.
  void discard();

  /// The name the user gave.
  const std::string& path() const { return given; }

private:
  /// Follows path's links to the file to write or replace (which may not exist yet): sets target,
  /// folder and existed, and status to the target's own status when it exists.
  bool resolve(const std::string& path, struct stat& status, std::string& error);
  bool flush(std::string& error);
  bool failed(const std::string& what, int code, std::string& error);

  std::string given;
  std::string target;     // the file to write or replace, links followed: its folder is canonical
  std::string folder;     // the target's folder, where the temporary file goes
  bool replacing = true;  // false: a device or FIFO written straight through
  bool existed = false;
  unsigned mode = 0;  // the replaced file's permission bits, which the new file keeps
  std::string temporary;
  int slot = -1;  // this file's place in the list that the signal handler cleans up
  int fd = -1;
  std::vector<unsigned char> buffer;
  bool prepared = false;
  bool finished = false;
  bool waitForReader = true;
};
