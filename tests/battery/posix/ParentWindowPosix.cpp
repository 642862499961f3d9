// The host's window for the editor on Linux: a plain top-level X11 window on the battery's own
// Display connection (the editor opens one of its own, as it must in a real host).
#include <X11/Xlib.h>

#include <cstdint>
#include <cstdlib>

#include "tests/battery/ParentWindow.h"

namespace {

Display* display() {
  static Display* connection = std::getenv("DISPLAY") ? XOpenDisplay(nullptr) : nullptr;
  return connection;
}

}  // namespace

bool ParentWindow::supported(const char** reason) {
  *reason = display() ? "" : "no X display (DISPLAY unset or unreachable)";
  return display() != nullptr;
}

bool ParentWindow::create(int width, int height) {
  destroy();
  Display* d = display();
  if (d == nullptr) return false;
  const int screen = DefaultScreen(d);
  const Window window =
      XCreateSimpleWindow(d, RootWindow(d, screen), 40, 40, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, BlackPixel(d, screen), BlackPixel(d, screen));
  XStoreName(d, window, "vstbattery");
  XMapWindow(d, window);
  // The window must exist on the server before the editor, on its own connection, uses its id.
  XSync(d, False);
  native = reinterpret_cast<void*>(static_cast<uintptr_t>(window));
  return window != 0;
}

void ParentWindow::destroy() {
  Display* d = display();
  if (native && d) {
    XDestroyWindow(d, static_cast<Window>(reinterpret_cast<uintptr_t>(native)));
    XSync(d, False);
  }
  native = nullptr;
}

void ParentWindow::pump() {
  Display* d = display();
  if (d == nullptr) return;
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
  }
}
