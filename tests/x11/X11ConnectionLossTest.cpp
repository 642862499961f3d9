// The X server going away under an open editor window ends no process: a private Xvfb is started
// for the test and killed while the window is open, and every call on the window afterwards still
// returns. Skipped where Xvfb is not installed.
// clang-format off
// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format on

#include <X11/Xlib.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/WindowBackend.h"

namespace {

class NoEvents : public WindowEvents {
public:
  bool onMouseDown(int, int, int) override { return false; }
  void onMouseMoved(int, int, int) override {}
  void onMouseUp(int, int, int) override {}
  bool onMouseWheel(int, int, float, int) override { return false; }
};

// Starts Xvfb on a free display (it reports the number it took on a pipe); "" if it cannot.
std::string startServer(pid_t& pid) {
  if (access("/usr/bin/Xvfb", X_OK) != 0) return {};
  int fds[2];
  if (pipe(fds) != 0) return {};
  pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string fd = std::to_string(fds[1]);
    execl("/usr/bin/Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-screen", "0", "320x200x24",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  pollfd p{fds[0], POLLIN, 0};
  char c;
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  return number.empty() ? std::string() : ":" + number;
}

TEST(X11ConnectionLoss, TheServerGoingAwayEndsNoProcess) {
  pid_t server = -1;
  const std::string name = startServer(server);
  if (name.empty()) GTEST_SKIP() << "no Xvfb to start";
  const char* saved = std::getenv("DISPLAY");
  const std::string previous = saved ? saved : "";
  setenv("DISPLAY", name.c_str(), 1);

  Display* host = XOpenDisplay(name.c_str());
  ASSERT_NE(host, nullptr);
  const Window parent = XCreateSimpleWindow(host, DefaultRootWindow(host), 0, 0, 40, 30, 0, 0, 0);
  XMapWindow(host, parent);
  XSync(host, False);
  std::vector<std::uint32_t> pixels(40 * 30, 0xFF204060u);
  NoEvents events;
  auto window = WindowBackend::create(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), 40, 30,
                                      pixels.data(), &events);
  ASSERT_NE(window->nativeHandle(), nullptr);
  window->invalidate(0, 0, 40, 30);
  window->flush();

  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
  for (int i = 0; i < 3; ++i) {
    window->invalidate(0, 0, 40, 30);
    window->flush();
  }
  EXPECT_EQ(window->nativeHandle(), nullptr);
  EXPECT_EQ(window->openPopupSurface(0, 0, 4, 4, pixels.data(), nullptr),
            nullptr);  // no menu on a lost window
  window.reset();
  // The test's own "host" connection is broken too: it is closed with handlers that return, as
  // Xlib's defaults would end the process.
  XSetIOErrorExitHandler(
      host, [](Display*, void*) {}, nullptr);
  auto* previousIo = XSetIOErrorHandler([](Display*) { return 0; });
  XCloseDisplay(host);
  XSetIOErrorHandler(previousIo);
  if (saved)
    setenv("DISPLAY", previous.c_str(), 1);
  else
    unsetenv("DISPLAY");
}

}  // namespace
