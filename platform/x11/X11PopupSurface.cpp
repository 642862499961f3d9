#include "platform/x11/X11PopupSurface.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11EventWait.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Surface.h"

namespace {

// How long the surface waits for its window to appear, in milliseconds, and how often it tries
// for the grabs.
constexpr int kMapTimeoutMs = 2000;
constexpr int kGrabAttempts = 50;

bool isWheel(unsigned button) {
  return button >= 4 && button <= 7;
}

}  // namespace

X11PopupSurface::X11PopupSurface(Display* display, int rootX, int rootY, int width, int height,
                                 const std::uint32_t* pixels, SurfaceEvents* events,
                                 std::function<void(XEvent&)> otherEvents)
    : display(display),
      x(rootX),
      y(rootY),
      width(width),
      height(height),
      pixels(pixels),
      events(events),
      otherEvents(std::move(otherEvents)) {
  const int screen = DefaultScreen(display);
  x = std::max(0, std::min(rootX, DisplayWidth(display, screen) - width));
  y = std::max(0, std::min(rootY, DisplayHeight(display, screen) - height));
}

X11PopupSurface::~X11PopupSurface() {
  if (!window) return;
  X11ErrorTrap trap(display);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
}

bool X11PopupSurface::run() {
  if (width <= 0 || height <= 0) return false;
  X11ErrorTrap trap(display);
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask | StructureNotifyMask;
  window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(width),
                         static_cast<unsigned>(height), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
  gc = XCreateGC(display, window, 0, nullptr);
  XMapRaised(display, window);
  if (trap.failedSoFar()) return false;

  // Grabs need a viewable window: wait for it to be mapped.
  bool mapped = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
  while (!mapped && std::chrono::steady_clock::now() < deadline) {
    if (X11ErrorTrap::connectionLost(display)) return false;
    if (!waitForX11Event(display, 50)) continue;
    XEvent event;
    XNextEvent(display, &event);
    if (event.xany.window == window) {
      if (event.type == MapNotify) mapped = true;
      if (event.type == Expose) present();
    } else {
      otherEvents(event);
    }
  }
  if (!mapped || !grab()) return false;

  Window rootReturn, childReturn;
  int pointerX = 0, pointerY = 0, wx, wy;
  unsigned mask;
  XQueryPointer(display, window, &rootReturn, &childReturn, &pointerX, &pointerY, &wx, &wy, &mask);
  events->onSurfaceShown(pointerX - x, pointerY - y);
  present();
  bool lost = false;
  while (!ended && !lost) {
    if (X11ErrorTrap::connectionLost(display)) {
      lost = true;
      break;
    }
    if (!waitForX11Event(display, 100)) continue;
    XEvent event;
    XNextEvent(display, &event);
    if (event.xany.window == window)
      lost = !handle(event);
    else
      otherEvents(event);
  }

  XUngrabPointer(display, CurrentTime);
  XUngrabKeyboard(display, CurrentTime);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  window = 0;
  // Drop what is left of the surface's own events; the window is gone.
  XSync(display, False);
  return ended && !lost;
}

bool X11PopupSurface::grab() {
  // The click that opened the menu may still hold the pointer (an implicit grab of ours, which
  // this replaces), or another client may be releasing its grab: try for a short while.
  for (int i = 0; i < kGrabAttempts; ++i) {
    const int pointer =
        XGrabPointer(display, window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                     GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (pointer == GrabSuccess) {
      if (XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess)
        return true;
      XUngrabPointer(display, CurrentTime);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

bool X11PopupSurface::handle(XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) present();
      return true;
    case MotionNotify:
      events->onSurfaceMouseMoved(event.xmotion.x, event.xmotion.y);
      return true;
    case ButtonPress:
      if (!isWheel(event.xbutton.button))
        events->onSurfaceMouseDown(event.xbutton.x, event.xbutton.y, windowButtonOf(event.xbutton.button));
      return true;
    case ButtonRelease:
      if (!isWheel(event.xbutton.button))
        events->onSurfaceMouseUp(event.xbutton.x, event.xbutton.y, windowButtonOf(event.xbutton.button));
      return true;
    case KeyPress: {
      char typed = 0;
      const SurfaceKey key = surfaceKeyOf(event.xkey, &typed);
      events->onSurfaceKey(key, typed);
      return true;
    }
    case UnmapNotify:
    case DestroyNotify:
      return false;
    default:
      return true;
  }
}

void X11PopupSurface::present() {
  if (!window) return;
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return;
  X11Surface(display, attributes.visual, attributes.depth)
      .put(window, gc, pixels, width, height, 0, 0, width, height);
  XFlush(display);
}
