// The system's side of the editor's dialogs on POSIX: X11 has no dialogs of its own (the toolkit
// draws the Save-As dialog and the message boxes on a ModalSurface), and web pages open through
// xdg-open, started without a shell.
#include <signal.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <string>

#include "platform/SystemDialogs.h"

namespace {

// The first executable called name in the folders of PATH, or "".
std::string findInPath(const char* name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/local/bin:/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    if (folder.empty()) folder = ".";
    const std::string candidate = folder + "/" + name;
    struct stat info;
    if (stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(candidate.c_str(), X_OK) == 0)
      return candidate;
  }
  return {};
}

// Runs program with one argument, detached from the host: a child forks the program's process
// and ends at once, so the host is left with no child to wait for (and no zombie) however long
// the program runs. Between fork and exec only async-signal-safe calls are made, since the host
// may have other threads.
void launchDetached(const std::string& program, const char* argument) {
  char* const argv[] = {const_cast<char*>(program.c_str()), const_cast<char*>(argument), nullptr};
  const pid_t child = fork();
  if (child < 0) return;
  if (child == 0) {
    if (fork() == 0) {
      // The program must not keep the host's files, sockets and devices open, nor its signal mask.
      if (syscall(SYS_close_range, 3u, ~0u, 0u) != 0)
        for (int fd = 3; fd < 1024; ++fd) close(fd);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      execv(program.c_str(), argv);
      _exit(127);
    }
    _exit(0);
  }
  while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

namespace systemdialogs {

bool hasEditorWindowSystem() {
  return true;
}

bool hasNativeDialogs() {
  return false;
}

void runSavePresetDialog(void*, char* name) {
  name[0] = 0;
}

void showAboutBox(const char*) {}

void showMessageBox(void*, const char*, const char*) {}

void openUrl(const char* url) {
  if (!url || !*url) return;
  const std::string opener = findInPath("xdg-open");
  if (!opener.empty()) launchDetached(opener, url);
}

}  // namespace systemdialogs
