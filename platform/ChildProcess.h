// Another program, started with its standard input and output connected to this process by
// pipes, for a conversation in lines; its standard error is this process's. Used by the benchmark
// to drive a second host (another build, or a Windows build under wine) round by round.
// Single-threaded: one caller at a time.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ChildProcess {
public:
  ChildProcess() = default;
  /// Closes the child's input and waits for it to end.
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  /// Starts arguments[0] (searched on the PATH when it has no folder) with the rest as its
  /// arguments. On failure returns false with the reason.
  bool start(const std::vector<std::string>& arguments, std::string& error);
  /// Sends text and a line end; false once the child has stopped reading.
  bool writeLine(const std::string& text);
  /// The child's next line, without its line end (LF or CR LF); false at the end of its output.
  bool readLine(std::string& text);
  /// Closes the child's input, waits for it and returns its exit status (-1 if it did not start or
  /// was killed).
  int finish();

private:
  /// Appends what the child has written next to pending; false at the end of its output.
  bool fill();

  // POSIX: a process id and file descriptors; Windows: handles. Meaningful while running.
  intptr_t process = 0;
  intptr_t toChild = 0;
  intptr_t fromChild = 0;
  bool running = false;
  bool inputOpen = false;
  std::string pending;  // read from the child but not yet returned
  bool ended = false;
};
