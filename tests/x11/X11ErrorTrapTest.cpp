// The editor's X connection against a real server (the test display): errors of its own requests
// never reach the process-wide handler, other connections' errors still do, and the window shows
// exactly the frame buffer. Skipped without a DISPLAY.
// clang-format off
// gtest first: Xlib's macros (None, Bool) would break its headers.
#include <gtest/gtest.h>
// clang-format on

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/OffscreenWindow.h"
#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Window.h"

namespace {

int hostErrors = 0;
int countingHandler(Display*, XErrorEvent*) {
  ++hostErrors;
  return 0;
}

class X11Test : public ::testing::Test {
protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") || !(display = XOpenDisplay(nullptr))) GTEST_SKIP() << "no X display";
    hostErrors = 0;
    hostHandler = XSetErrorHandler(countingHandler);
  }
  void TearDown() override {
    if (!display) return;
    XSetErrorHandler(hostHandler);
    XCloseDisplay(display);
  }
  // A request that fails with BadWindow.
  static void badRequest(Display* d) { XMapWindow(d, 0x7FFFFFF); }

  Display* display = nullptr;  // the "host's" connection
  int (*hostHandler)(Display*, XErrorEvent*) = nullptr;
};

TEST_F(X11Test, ATrapTakesItsDisplaysErrorsAndForwardsOthers) {
  Display* own = XOpenDisplay(nullptr);
  ASSERT_NE(own, nullptr);
  {
    X11ErrorTrap trap(own);
    badRequest(own);
    EXPECT_TRUE(trap.failedSoFar());
    EXPECT_EQ(trap.lastError(), BadWindow);
    badRequest(display);  // the host's connection, while the trap is set
    XSync(display, False);
    EXPECT_EQ(hostErrors, 1);
    {
      X11ErrorTrap inner(own);
      EXPECT_FALSE(inner.failedSoFar());
      badRequest(own);
    }
    trap.closeDisplay();
  }
  EXPECT_EQ(hostErrors, 1);
  // The host's handler is back in force.
  badRequest(display);
  XSync(display, False);
  EXPECT_EQ(hostErrors, 2);
  EXPECT_EQ(XSetErrorHandler(countingHandler), &countingHandler);
}

TEST_F(X11Test, AStaleParentGivesAnOffscreenWindow) {
  std::vector<std::uint32_t> pixels(10 * 10);
  auto backend = WindowBackend::create(reinterpret_cast<void*>(std::uintptr_t{0x7FFFFFF}), 10, 10,
                                       pixels.data(), nullptr);
  EXPECT_NE(dynamic_cast<OffscreenWindow*>(backend.get()), nullptr);
  EXPECT_EQ(hostErrors, 0);
}

class NoEvents : public WindowEvents {
public:
  bool onMouseDown(int, int, int) override { return false; }
  void onMouseMoved(int, int, int) override {}
  void onMouseUp(int, int, int) override {}
  bool onMouseWheel(int, int, float, int) override { return false; }
};

TEST_F(X11Test, TheChildShowsTheFrameBufferAndSurvivesItsParent) {
  constexpr int w = 64, h = 40;
  const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, w, h, 0, 0, 0x008000);
  XSetWindowAttributes a{};
  a.override_redirect = True;  // no window manager moves or covers it
  XChangeWindowAttributes(display, parent, CWOverrideRedirect, &a);
  XMapRaised(display, parent);
  XSync(display, False);
  std::vector<std::uint32_t> pixels(w * h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) pixels[y * w + x] = 0xFF000000u | (x * 4u << 16) | (y * 6u << 8) | 0x5Au;
  NoEvents events;
  auto backend = WindowBackend::create(reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent)), w, h,
                                       pixels.data(), &events);
  auto* window = dynamic_cast<X11Window*>(backend.get());
  ASSERT_NE(window, nullptr);
  const Window child = static_cast<Window>(reinterpret_cast<std::uintptr_t>(window->nativeHandle()));
  Window root, childParent, *children = nullptr;
  unsigned count = 0;
  XQueryTree(display, child, &root, &childParent, &children, &count);
  if (children) XFree(children);
  EXPECT_EQ(childParent, parent);

  backend->invalidate(0, 0, w, h);
  backend->flush();
  XImage* shown = XGetImage(display, child, 0, 0, w, h, AllPlanes, ZPixmap);
  ASSERT_NE(shown, nullptr);
  int wrong = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      wrong += (XGetPixel(shown, x, y) & 0xFFFFFF) != (pixels[y * w + x] & 0xFFFFFF);
  XDestroyImage(shown);
  EXPECT_EQ(wrong, 0);

  // The host destroys its window (and ours with it) with the editor still open.
  XDestroyWindow(display, parent);
  XSync(display, False);
  backend->invalidate(0, 0, w, h);
  backend->flush();
  EXPECT_EQ(backend->nativeHandle(), nullptr);
  EXPECT_EQ(backend->openPopupSurface(0, 0, 4, 4, pixels.data(), nullptr),
            nullptr);  // no menu on a lost window
  backend.reset();
  EXPECT_EQ(hostErrors, 0);
}

}  // namespace
