// Two instances' editors opened, drawn and closed from two threads at once in windows of two host
// connections: the library's window list, its X error traps and the process-wide handler swap hold
// up, errors of the hosts' own connections still reach the host's handler, and the host's handler
// is in force again afterwards. Skipped without a DISPLAY.
// clang-format off
// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format on

#include <X11/Xlib.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "support/TwoEditors.h"

namespace {

// A host whose threads use Xlib says so before its first Xlib call, as multi-threaded hosts do.
const bool threadsInitialised = XInitThreads() != 0;

std::atomic<int> hostErrors{0};
int countingHandler(Display*, XErrorEvent*) {
  hostErrors.fetch_add(1);
  return 0;
}

struct HostWindow {
  Display* display;
  Window window;
};

TEST(TwoEditorsX11, OpenDrawAndCloseOnTwoThreadsAtOnce) {
  ASSERT_TRUE(threadsInitialised);
  Display* probe = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  if (!probe) GTEST_SKIP() << "no X display";
  XCloseDisplay(probe);
  int (*before)(Display*, XErrorEvent*) = XSetErrorHandler(countingHandler);

  constexpr int kRounds = 15;
  HostWindow hosts[2] = {};
  const auto outcomes = two_editors::run(
      2, kRounds,
      [&hosts](int t) -> void* {
        // Each thread's "host" has a connection and a window of its own.
        HostWindow& host = hosts[t];
        host.display = XOpenDisplay(nullptr);
        if (!host.display) return nullptr;
        host.window = XCreateSimpleWindow(host.display, DefaultRootWindow(host.display), 20 + t * 40, 20, 660,
                                          289, 0, 0, 0);
        XMapWindow(host.display, host.window);
        XSync(host.display, False);
        // One failing request of the host's own, while the other thread's editor traps errors.
        XMapWindow(host.display, 0x7FFFFFF);
        XSync(host.display, False);
        return reinterpret_cast<void*>(static_cast<std::uintptr_t>(host.window));
      },
      [&hosts](int t, void*) {
        if (!hosts[t].display) return;
        XDestroyWindow(hosts[t].display, hosts[t].window);
        XCloseDisplay(hosts[t].display);
      });
  for (const two_editors::Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.opened, kRounds);
    EXPECT_EQ(outcome.drawn, kRounds);
  }
  EXPECT_EQ(hostErrors.load(), 2);
  // Every trap is gone: the host's handler is the one in force.
  EXPECT_EQ(XSetErrorHandler(before), &countingHandler);
}

}  // namespace
