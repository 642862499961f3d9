#include "platform/x11/X11ModalWindow.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>

#include "platform/x11/X11ErrorTrap.h"
#include "platform/x11/X11EventWait.h"
#include "platform/x11/X11Keys.h"
#include "platform/x11/X11Surface.h"
#include "platform/x11/X11Window.h"

namespace {

// The dialog's face colour, shown before the first picture arrives (240, 240, 240).
constexpr unsigned long kFacePixel = 0xF0F0F0;
// How often the loop gives the editors (and the host) their idle, in milliseconds.
constexpr int kIdleIntervalMs = 30;

// The top-level window that holds window: window managers keep dialogs above those.
Window topLevelOf(Display* display, Window window) {
  Window current = window;
  for (int depth = 0; current && depth < 64; ++depth) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, current, &root, &parent, &children, &count)) return 0;
    if (children) XFree(children);
    if (parent == root) return current;
    current = parent;
  }
  return 0;
}

void setDialogHints(Display* display, Window window, const std::string& caption, int width, int height,
                    unsigned long owner) {
  const int screen = DefaultScreen(display);
  XStoreName(display, window, caption.c_str());
  // A name and class that window rules (and tests) can find the library's dialogs by.
  XClassHint classHint{const_cast<char*>("veltran"), const_cast<char*>("Veltran")};
  XSetClassHint(display, window, &classHint);
  if (XSizeHints* hints = XAllocSizeHints()) {
    // A fixed size, centred: the dialog template's modal frame and DS_CENTER.
    hints->flags = PMinSize | PMaxSize | PPosition;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    hints->x = (DisplayWidth(display, screen) - width) / 2;
    hints->y = (DisplayHeight(display, screen) - height) / 2;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
  }
  if (const Window top = owner ? topLevelOf(display, owner) : 0) {
    XSetTransientForHint(display, window, top);
    Atom modal = XInternAtom(display, "_NET_WM_STATE_MODAL", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STATE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&modal), 1);
  }
  Atom dialogType = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DIALOG", False);
  XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                  PropModeReplace, reinterpret_cast<unsigned char*>(&dialogType), 1);
  // Move and close only, as a dialog's modal frame offers: no minimise, maximise or resize.
  struct {
    unsigned long flags, functions, decorations;
    long inputMode;
    unsigned long status;
  } motif{1 | 2, 4 | 32, 2 | 8 | 16, 0, 0};  // functions move + close; decorations border, title, menu
  Atom motifHints = XInternAtom(display, "_MOTIF_WM_HINTS", False);
  XChangeProperty(display, window, motifHints, motifHints, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&motif), 5);
}

}  // namespace

X11ModalWindow::X11ModalWindow(const std::string& caption, int width, int height, const std::uint32_t* pixels,
                               SurfaceEvents* events, unsigned long owner)
    : caption(caption), width(width), height(height), pixels(pixels), events(events), owner(owner) {}

void X11ModalWindow::present() {
  if (!display || !window) return;
  surface->put(window, gc, pixels, width, height, 0, 0, width, height);
  XFlush(display);
}

bool X11ModalWindow::run() {
  if (width <= 0 || height <= 0) return false;
  Display* d = X11ErrorTrap::openDisplay();
  if (!d) return false;
  bool lost = false;
  {
    X11ErrorTrap trap(d);
    const int screen = DefaultScreen(d);
    XSetWindowAttributes set{};
    set.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | ButtonReleaseMask | StructureNotifyMask;
    set.background_pixel = kFacePixel;
    const Window w = XCreateWindow(d, RootWindow(d, screen), (DisplayWidth(d, screen) - width) / 2,
                                   (DisplayHeight(d, screen) - height) / 2, static_cast<unsigned>(width),
                                   static_cast<unsigned>(height), 0, CopyFromParent, InputOutput,
                                   CopyFromParent, CWEventMask | CWBackPixel, &set);
    setDialogHints(d, w, caption, width, height, owner);
    Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(d, w, &deleteWindow, 1);
    GC g = XCreateGC(d, w, 0, nullptr);
    XMapRaised(d, w);
    lost = trap.failedSoFar();

    XWindowAttributes attributes{};
    XGetWindowAttributes(d, w, &attributes);
    X11Surface picture(d, attributes.visual, attributes.depth);
    display = d;
    window = w;
    gc = g;
    surface = &picture;
    bool shown = false;
    // The host's own loop waits under ours: the editors' windows give it its idle meanwhile.
    X11Window::modalLoopStarted();
    auto nextIdle = std::chrono::steady_clock::now();
    while (!ended && !lost) {
      if (X11ErrorTrap::connectionLost(d)) {
        lost = true;
        break;
      }
      X11Window::serviceAllWhileModal();
      if (std::chrono::steady_clock::now() >= nextIdle) {
        X11Window::idleAllWhileModal();
        nextIdle = std::chrono::steady_clock::now() + std::chrono::milliseconds(kIdleIntervalMs);
      }
      if (!waitForX11Event(d, kIdleIntervalMs)) continue;
      XEvent event;
      XNextEvent(d, &event);
      switch (event.type) {
        case MapNotify:
          // The name field takes the keys at once; a refusal (the window manager was quicker, or
          // the window is not yet viewable) is only an error for the trap.
          XSetInputFocus(d, w, RevertToParent, CurrentTime);
          if (!shown) {
            shown = true;
            events->onSurfaceShown(-1, -1);
          }
          break;
        case Expose:
          if (event.xexpose.count == 0) present();
          break;
        case KeyPress: {
          char typed = 0;
          const SurfaceKey key = surfaceKeyOf(event.xkey, &typed);
          events->onSurfaceKey(key, typed);
          break;
        }
        case ButtonPress:
          events->onSurfaceMouseDown(event.xbutton.x, event.xbutton.y, windowButtonOf(event.xbutton.button));
          break;
        case ButtonRelease:
          events->onSurfaceMouseUp(event.xbutton.x, event.xbutton.y, windowButtonOf(event.xbutton.button));
          break;
        case ClientMessage:
          if (static_cast<Atom>(event.xclient.data.l[0]) == deleteWindow) events->onSurfaceCloseRequest();
          break;
        case DestroyNotify:
          lost = true;
          break;
        default:
          break;
      }
    }
    X11Window::modalLoopEnded();
    display = nullptr;
    window = 0;
    gc = nullptr;
    surface = nullptr;
    XFreeGC(d, g);
    XDestroyWindow(d, w);
    trap.closeDisplay();
  }
  X11Window::serviceAllWhileModal();
  return ended && !lost;
}
