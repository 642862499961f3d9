#include "platform/X11PopupMenu.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/X11ErrorTrap.h"
#include "platform/X11Surface.h"

namespace {

// The pointer has to travel this far (pixels, in x plus y) before a release counts as a choice.
constexpr int kArmDistance = 3;
// How long the menu waits for its window to appear and for the grabs, in milliseconds.
constexpr int kMapTimeoutMs = 2000;
constexpr int kGrabAttempts = 50;

bool isWheel(unsigned button) {
  return button >= 4 && button <= 7;
}

// Waits up to timeoutMs for an event on the display; true when one is queued.
bool waitForEvent(Display* display, int timeoutMs) {
  if (XPending(display)) return true;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  return poll(&fd, 1, timeoutMs) > 0 && XPending(display);
}

}  // namespace

X11PopupMenu::X11PopupMenu(Display* display, const std::vector<std::string>& items)
    : display(display), layout(items), picture(layout.width(), layout.height()) {}

int X11PopupMenu::run(int rootX, int rootY, const std::function<void(XEvent&)>& otherEvents) {
  if (layout.step(-1, 1) < 0) return -1;  // nothing to choose
  X11ErrorTrap trap(display);
  const int screen = DefaultScreen(display);
  const int w = layout.width(), h = layout.height();
  const int x = std::max(0, std::min(rootX, DisplayWidth(display, screen) - w));
  const int y = std::max(0, std::min(rootY, DisplayHeight(display, screen) - h));

  XSetWindowAttributes attributes{};
  attributes.override_redirect = True;
  attributes.save_under = True;
  attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                          KeyPressMask | StructureNotifyMask;
  window = XCreateWindow(display, RootWindow(display, screen), x, y, static_cast<unsigned>(w),
                         static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                         CWOverrideRedirect | CWSaveUnder | CWEventMask, &attributes);
  gc = XCreateGC(display, window, 0, nullptr);
  XMapRaised(display, window);
  if (trap.failedSoFar()) {
    if (gc) XFreeGC(display, gc);
    if (window) XDestroyWindow(display, window);
    return -1;
  }

  // Grabs need a viewable window: wait for it to be mapped.
  bool mapped = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMapTimeoutMs);
  while (!mapped && std::chrono::steady_clock::now() < deadline) {
    if (X11ErrorTrap::connectionLost(display)) return -1;
    if (!waitForEvent(display, 50)) continue;
    XEvent event;
    XNextEvent(display, &event);
    if (event.xany.window == window) {
      if (event.type == MapNotify) mapped = true;
      if (event.type == Expose) repaint();
    } else {
      otherEvents(event);
    }
  }

  Outcome outcome = mapped && grab() ? Outcome::Open : Outcome::Dismissed;
  if (outcome == Outcome::Open) {
    Window rootReturn, childReturn;
    int wx, wy;
    unsigned mask;
    XQueryPointer(display, window, &rootReturn, &childReturn, &startX, &startY, &wx, &wy, &mask);
    repaint();
  }
  while (outcome == Outcome::Open) {
    if (X11ErrorTrap::connectionLost(display)) return -1;
    if (!waitForEvent(display, 100)) continue;
    XEvent event;
    XNextEvent(display, &event);
    if (event.xany.window == window)
      outcome = handle(event);
    else
      otherEvents(event);
  }

  XUngrabPointer(display, CurrentTime);
  XUngrabKeyboard(display, CurrentTime);
  XFreeGC(display, gc);
  XDestroyWindow(display, window);
  window = 0;
  // Drop what is left of the menu's own events; the window is gone.
  XSync(display, False);
  return outcome == Outcome::Chosen ? highlighted : -1;
}

bool X11PopupMenu::grab() {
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

X11PopupMenu::Outcome X11PopupMenu::handle(const XEvent& event) {
  switch (event.type) {
    case Expose:
      if (event.xexpose.count == 0) repaint();
      return Outcome::Open;
    case MotionNotify: {
      if (std::abs(event.xmotion.x_root - startX) + std::abs(event.xmotion.y_root - startY) >= kArmDistance)
        armed = true;
      highlight(layout.itemAt(event.xmotion.x, event.xmotion.y));
      return Outcome::Open;
    }
    case ButtonPress: {
      if (isWheel(event.xbutton.button)) return Outcome::Open;
      const bool inside = event.xbutton.x >= 0 && event.xbutton.y >= 0 && event.xbutton.x < layout.width() &&
                          event.xbutton.y < layout.height();
      if (!inside) return Outcome::Dismissed;
      armed = true;
      highlight(layout.itemAt(event.xbutton.x, event.xbutton.y));
      return Outcome::Open;
    }
    case ButtonRelease: {
      if (isWheel(event.xbutton.button) || !armed) return Outcome::Open;
      const int item = layout.itemAt(event.xbutton.x, event.xbutton.y);
      if (item < 0) return Outcome::Open;
      highlight(item);
      return Outcome::Chosen;
    }
    case KeyPress: {
      XKeyEvent key = event.xkey;
      const KeySym symbol = XLookupKeysym(&key, 0);
      switch (symbol) {
        case XK_Down:
        case XK_KP_Down:
          highlight(layout.step(highlighted, 1));
          return Outcome::Open;
        case XK_Up:
        case XK_KP_Up:
          highlight(layout.step(highlighted, -1));
          return Outcome::Open;
        case XK_Home:
          highlight(layout.step(-1, 1));
          return Outcome::Open;
        case XK_End:
          highlight(layout.step(-1, -1));
          return Outcome::Open;
        case XK_Return:
        case XK_KP_Enter:
        case XK_space:
          return layout.isChoosable(highlighted) ? Outcome::Chosen : Outcome::Open;
        case XK_Escape:
          return Outcome::Dismissed;
        default:
          return Outcome::Open;
      }
    }
    case UnmapNotify:
    case DestroyNotify:
      return Outcome::Dismissed;
    default:
      return Outcome::Open;
  }
}

void X11PopupMenu::highlight(int index) {
  if (index == highlighted) return;
  highlighted = index;
  repaint();
}

void X11PopupMenu::repaint() {
  if (!window) return;
  layout.draw(picture, highlighted);
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return;
  X11Surface(display, attributes.visual, attributes.depth)
      .put(window, gc, picture.data(), picture.getWidth(), picture.getHeight(), 0, 0, picture.getWidth(),
           picture.getHeight());
  XFlush(display);
}
