#include "platform/x11/X11Window.h"

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11PopupSurface.h"

namespace {

// The buttons and modifiers of an X event state, as WindowInput bits.
int inputFrom(unsigned state) {
  int input = 0;
  if (state & Button1Mask) input |= kWindowLeftButton;
  if (state & Button2Mask) input |= kWindowMiddleButton;
  if (state & Button3Mask) input |= kWindowRightButton;
  if (state & ShiftMask) input |= kWindowShift;
  if (state & ControlMask) input |= kWindowControl;
  if (state & Mod1Mask) input |= kWindowAlt;
  return input;
}

// The open windows of every editor in the process, for serviceAllWhileModal. Two instances' editors
// may live on two threads: the list is locked, and each thread services only its own windows.
std::mutex openWindowsLock;
std::vector<X11Window*>& openWindows() {
  static std::vector<X11Window*> windows;
  return windows;
}

constexpr long kEventMask = ExposureMask | ButtonPressMask | ButtonReleaseMask | ButtonMotionMask |
                            LeaveWindowMask | StructureNotifyMask;

}  // namespace

std::unique_ptr<X11Window> X11Window::open(Window parent, int width, int height, const std::uint32_t* pixels,
                                           WindowEvents* events) {
  if (!parent || width <= 0 || height <= 0) return nullptr;
  // A connection of our own: the host's is not ours to read from or to block.
  Display* display = X11ErrorTrap::openDisplay();
  if (!display) return nullptr;
  Window window = 0;
  XWindowAttributes attributes{};
  {
    X11ErrorTrap trap(display);
    if (XGetWindowAttributes(display, parent, &attributes) && !trap.failedSoFar()) {
      XSetWindowAttributes set{};
      set.event_mask = kEventMask;
      set.background_pixmap = None;  // the frame buffer covers every pixel: no clearing first
      // The parent's visual and depth, so that the child needs no colormap of its own.
      window =
          XCreateWindow(display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
                        CopyFromParent, InputOutput, CopyFromParent, CWEventMask | CWBackPixmap, &set);
      if (window && !trap.failedSoFar() && XGetWindowAttributes(display, window, &attributes) &&
          !trap.failedSoFar()) {
        XMapWindow(display, window);
        if (!trap.failedSoFar())
          return std::unique_ptr<X11Window>(new X11Window(display, window, width, height, pixels, events,
                                                          attributes.visual, attributes.depth));
      }
      if (window) XDestroyWindow(display, window);
    }
    trap.closeDisplay();
  }
  return nullptr;
}

X11Window::X11Window(Display* display, Window window, int width, int height, const std::uint32_t* pixels,
                     WindowEvents* events, Visual* visual, int depth)
    : display(display),
      window(window),
      gc(XCreateGC(display, window, 0, nullptr)),
      width(width),
      height(height),
      pixels(pixels),
      events(events),
      surface(display, visual, depth),
      dirtyLeft(0),
      dirtyTop(0),
      dirtyRight(width),
      dirtyBottom(height),
      owner(std::this_thread::get_id()) {
  std::lock_guard<std::mutex> lock(openWindowsLock);
  openWindows().push_back(this);
}

X11Window::~X11Window() {
  {
    std::lock_guard<std::mutex> lock(openWindowsLock);
    auto& windows = openWindows();
    windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
  }
  X11ErrorTrap trap(display);
  // The window may already be gone with the host's; the trap takes the BadWindow that would bring.
  if (window) XDestroyWindow(display, window);
  if (gc) XFreeGC(display, gc);
  trap.closeDisplay();
}

void X11Window::invalidate(int left, int top, int right, int bottom) {
  dirtyLeft = std::min(dirtyLeft, std::max(left, 0));
  dirtyTop = std::min(dirtyTop, std::max(top, 0));
  dirtyRight = std::max(dirtyRight, std::min(right, width));
  dirtyBottom = std::max(dirtyBottom, std::min(bottom, height));
}

void X11Window::flush() {
  X11ErrorTrap trap(display);
  if (modalLoops > 0) {
    // The host's idle, or our own modal idle, during a dialog: the window paints but takes no input.
    while (window && !modal && !X11ErrorTrap::connectionLost(display) && XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      handleWhileModal(event);
    }
    present();
    return;
  }
  const LifeToken::Watch windowWatch = life.watch();
  pump();
  // Closed inside an event (its trap knows the display is closed): nothing of ours is left to show.
  if (!windowWatch.alive()) return;
  present();
}

void X11Window::pump() {
  if (pumping) return;
  pumping = true;
  const LifeToken::Watch windowWatch = life.watch();
  while (window && XPending(display)) {
    XEvent event;
    XNextEvent(display, &event);
    handle(event);
    if (!windowWatch.alive()) return;
  }
  // The server went away: nothing will be shown or come from this window again.
  if (X11ErrorTrap::connectionLost(display)) window = 0;
  pumping = false;
}

void X11Window::handle(XEvent& event) {
  if (event.xany.window != window) return;
  switch (event.type) {
    case Expose:
      invalidate(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
                 event.xexpose.y + event.xexpose.height);
      break;
    case DestroyNotify:
      // The host destroyed its window, and ours with it, before closing the editor.
      window = 0;
      dragging = false;
      break;
    case ButtonPress: {
      // The wheel comes as presses of buttons 4 and 5, one per notch, each with its release;
      // the releases are of no interest.
      if (const float notches = wheelNotchesOf(event.xbutton.button)) {
        events->onMouseWheel(event.xbutton.x, event.xbutton.y, notches, inputFrom(event.xbutton.state));
        break;
      }
      const int bit = windowButtonOf(event.xbutton.button);
      if (!bit) break;
      // The state is from before the press; Win32 reports the pressed button as held. The press
      // may run a menu and a dialog, during which the host may close the editor, and this window.
      const LifeToken::Watch windowWatch = life.watch();
      const bool tracks =
          events->onMouseDown(event.xbutton.x, event.xbutton.y, inputFrom(event.xbutton.state) | bit);
      if (!windowWatch.alive()) return;
      if (tracks) dragging = true;  // the X server keeps the pointer ours until the release
      break;
    }
    case MotionNotify: {
      // Only the newest position of a run of moves matters; the drag follows it.
      XEvent next;
      while (XEventsQueued(display, QueuedAlready) > 0) {
        XPeekEvent(display, &next);
        if (next.type != MotionNotify || next.xany.window != window) break;
        XNextEvent(display, &event);
      }
      events->onMouseMoved(event.xmotion.x, event.xmotion.y, dragging ? inputFrom(event.xmotion.state) : 0);
      break;
    }
    case ButtonRelease: {
      const int bit = windowButtonOf(event.xbutton.button);
      if (!bit) break;
      // The state still holds the released button; Win32 no longer does.
      endDrag(event.xbutton.x, event.xbutton.y, inputFrom(event.xbutton.state) & ~bit);
      break;
    }
    case LeaveNotify:
      // Another client grabbed the pointer mid-drag: end the drag so the host sees endEdit.
      if (dragging && event.xcrossing.mode == NotifyGrab) endDrag(event.xcrossing.x, event.xcrossing.y, 0);
      break;
    default:
      break;
  }
}

void X11Window::handleWhileModal(XEvent& event) {
  if (event.xany.window != window) return;
  if (event.type == Expose) {
    invalidate(event.xexpose.x, event.xexpose.y, event.xexpose.x + event.xexpose.width,
               event.xexpose.y + event.xexpose.height);
    present();
  } else if (event.type == DestroyNotify) {
    window = 0;
    dragging = false;
  }
}

void X11Window::endDrag(int x, int y, int input) {
  if (!dragging) return;
  dragging = false;
  events->onMouseUp(x, y, input);
}

void X11Window::present() {
  if (window && dirtyLeft < dirtyRight && dirtyTop < dirtyBottom) {
    surface.put(window, gc, pixels, width, height, dirtyLeft, dirtyTop, dirtyRight, dirtyBottom);
    XFlush(display);
  }
  dirtyLeft = width;
  dirtyTop = height;
  dirtyRight = dirtyBottom = 0;
}

int X11Window::popupMenu(const std::vector<std::string>&, int, int, int) {
  return kNoNativeMenu;
}

namespace {

// Marks the window's connection as read by a pop-up surface's loop for as long as the surface lives.
class ModalOnWindow : public ModalSurface {
public:
  ModalOnWindow(std::unique_ptr<ModalSurface> surface, bool& modal)
      : surface(std::move(surface)), modal(modal) {}
  void present() override { surface->present(); }
  bool run() override {
    modal = true;
    const bool ended = surface->run();
    modal = false;
    return ended;
  }
  void endModal() override { surface->endModal(); }

private:
  std::unique_ptr<ModalSurface> surface;
  bool& modal;
};

}  // namespace

std::unique_ptr<ModalSurface> X11Window::openPopupSurface(int x, int y, int width, int height,
                                                          const std::uint32_t* pixels,
                                                          SurfaceEvents* events) {
  if (!window || width <= 0 || height <= 0) return nullptr;
  X11ErrorTrap trap(display);
  Window child;
  int rootX = 0, rootY = 0;
  if (!XTranslateCoordinates(display, window, DefaultRootWindow(display), x, y, &rootX, &rootY, &child) ||
      trap.failedSoFar())
    return nullptr;
  return std::make_unique<ModalOnWindow>(
      std::make_unique<X11PopupSurface>(display, rootX, rootY, width, height, pixels, events,
                                        [this](XEvent& event) { handleWhileModal(event); }),
      modal);
}

void X11Window::serviceAllWhileModal() {
  std::vector<X11Window*> mine;
  {
    std::lock_guard<std::mutex> lock(openWindowsLock);
    for (X11Window* w : openWindows())
      if (w->owner == std::this_thread::get_id()) mine.push_back(w);
  }
  // Only this thread destroys its own windows, so they outlive the loop without the lock.
  for (X11Window* w : mine) {
    // A pop-up surface's own loop already reads that connection.
    if (w->modal || !w->window) continue;
    X11ErrorTrap trap(w->display);
    while (w->window && !X11ErrorTrap::connectionLost(w->display) && XPending(w->display)) {
      XEvent event;
      XNextEvent(w->display, &event);
      w->handleWhileModal(event);
    }
  }
}

void X11Window::idleAllWhileModal() {
  std::vector<X11Window*> mine;
  std::vector<LifeToken::Watch> watches;
  {
    std::lock_guard<std::mutex> lock(openWindowsLock);
    for (X11Window* w : openWindows())
      if (w->owner == std::this_thread::get_id()) {
        mine.push_back(w);
        watches.push_back(w->life.watch());
      }
  }
  // Only this thread destroys its windows, and only inside these calls: each is asked whether it
  // is still there before its turn, and never touched after its own call.
  for (size_t i = 0; i < mine.size(); ++i)
    if (watches[i].alive() && mine[i]->window) mine[i]->events->onModalIdle();
}

void* X11Window::nativeHandle() {
  return window ? reinterpret_cast<void*>(static_cast<std::uintptr_t>(window)) : nullptr;
}

int X11Window::eventDescriptor() {
  return window && display ? ConnectionNumber(display) : -1;
}
