#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/ChildProcess.h"

extern char** environ;

ChildProcess::~ChildProcess() {
  finish();
}

bool ChildProcess::start(const std::vector<std::string>& arguments, std::string& error) {
  finish();
  if (arguments.empty()) {
    error = "no program to start";
    return false;
  }
  // Close-on-exec: a second child must not hold the first one's pipes open (dup2 clears the flag
  // on the child's own standard input and output).
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return false;
  }
  if (pipe2(out, O_CLOEXEC) != 0) {
    error = std::string("cannot make a pipe: ") + std::strerror(errno);
    close(in[0]);
    close(in[1]);
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  std::vector<char*> argv;
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int status = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(in[0]);
  close(out[1]);
  if (status != 0) {
    error = "cannot start '" + arguments[0] + "': " + std::strerror(status);
    close(in[1]);
    close(out[0]);
    return false;
  }
  // A child that stops reading must give a failed write, not end this process.
  signal(SIGPIPE, SIG_IGN);
  process = pid;
  toChild = in[1];
  fromChild = out[0];
  running = inputOpen = true;
  pending.clear();
  ended = false;
  return true;
}

bool ChildProcess::writeLine(const std::string& text) {
  if (!running || !inputOpen) return false;
  const std::string line = text + "\n";
  size_t done = 0;
  while (done < line.size()) {
    const ssize_t wrote = write(static_cast<int>(toChild), line.data() + done, line.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

bool ChildProcess::fill() {
  char buffer[4096];
  for (;;) {
    const ssize_t got = read(static_cast<int>(fromChild), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    pending.append(buffer, static_cast<size_t>(got));
    return true;
  }
}

int ChildProcess::finish() {
  if (!running) return -1;
  if (inputOpen) close(static_cast<int>(toChild));
  inputOpen = false;
  close(static_cast<int>(fromChild));
  running = false;
  int status = 0;
  while (waitpid(static_cast<pid_t>(process), &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
