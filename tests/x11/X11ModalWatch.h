// The X11 test host's watcher of the pop-up menus and dialogs that the editor shows: a thread with
// a connection of its own follows every top-level window that appears and logs "MENU SHOWN" once a
// frameless (override-redirect) window holds the keyboard, "DIALOG SHOWN caption" once a window of
// class Veltran has the focus, each followed by its size ("MENU SIZE w h", "DIALOG SIZE w h"), and
// "MENU CLOSED" / "DIALOG CLOSED caption" as they go, so that a script sends keys only to a menu
// or dialog that takes them. The host's own thread is inside the
// editor's modal loop meanwhile, which is why this runs on a thread of its own.
//
// The host calls XInitThreads before its first Xlib call, and keeps an error handler that forgives
// this connection's errors (a window may be gone before it is looked at).
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <thread>

namespace x11_modal_watch {

using LogFunction = void (*)(const char* format, ...);

class Watcher {
public:
  explicit Watcher(LogFunction log) : log(log), display(XOpenDisplay(nullptr)) {
    if (!display) return;
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    thread = std::thread([this] { loop(); });
  }
  ~Watcher() {
    stop = true;
    if (thread.joinable()) thread.join();
    if (display) XCloseDisplay(display);
  }
  Watcher(const Watcher&) = delete;
  Watcher& operator=(const Watcher&) = delete;

  /// The watcher's connection, whose errors the host forgives.
  Display* connection() const { return display; }

private:
  struct Watched {
    bool menu = false;
    bool shown = false;
    std::string caption;
  };

  void loop() {
    while (!stop) {
      if (!XPending(display)) {
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 20);
        continue;
      }
      XEvent event;
      XNextEvent(display, &event);
      handle(event);
    }
  }

  void handle(const XEvent& event) {
    switch (event.type) {
      case CreateNotify: {
        if (event.xcreatewindow.parent != DefaultRootWindow(display)) return;
        const Window w = event.xcreatewindow.window;
        Watched& watched = windows[w];
        watched.menu = event.xcreatewindow.override_redirect;
        XSelectInput(display, w, StructureNotifyMask | FocusChangeMask | PropertyChangeMask);
        XSync(display, False);
        // Shown before the selection took: the focus or the grab came too early to be seen.
        XWindowAttributes attributes{};
        if (XGetWindowAttributes(display, w, &attributes) && attributes.map_state == IsViewable) {
          std::this_thread::sleep_for(std::chrono::milliseconds(200));
          shown(w, watched);
        }
        return;
      }
      case FocusIn: {
        auto found = windows.find(event.xfocus.window);
        if (found != windows.end()) shown(found->first, found->second);
        return;
      }
      case UnmapNotify:
      case DestroyNotify: {
        const Window w = event.type == UnmapNotify ? event.xunmap.window : event.xdestroywindow.window;
        auto found = windows.find(w);
        if (found == windows.end()) return;
        if (found->second.shown) {
          if (found->second.menu)
            log("MENU CLOSED");
          else
            log("DIALOG CLOSED %s", found->second.caption.c_str());
        }
        if (event.type == DestroyNotify)
          windows.erase(found);
        else
          found->second.shown = false;
        return;
      }
      default:
        return;
    }
  }

  void shown(Window w, Watched& watched) {
    if (watched.shown) return;
    if (watched.menu) {
      watched.shown = true;
      log("MENU SHOWN");
      logSize("MENU", w);
      return;
    }
    XClassHint hint{};
    if (!XGetClassHint(display, w, &hint)) return;
    const bool ours = hint.res_class && std::strcmp(hint.res_class, "Veltran") == 0;
    if (hint.res_name) XFree(hint.res_name);
    if (hint.res_class) XFree(hint.res_class);
    if (!ours) return;
    char* name = nullptr;
    watched.caption = XFetchName(display, w, &name) && name ? name : "";
    if (name) XFree(name);
    watched.shown = true;
    log("DIALOG SHOWN %s", watched.caption.c_str());
    logSize("DIALOG", w);
  }

  void logSize(const char* kind, Window w) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display, w, &attributes))
      log("%s SIZE %d %d", kind, attributes.width, attributes.height);
  }

  LogFunction log;
  Display* display;
  std::map<Window, Watched> windows;
  std::atomic<bool> stop{false};
  std::thread thread;
};

}  // namespace x11_modal_watch
