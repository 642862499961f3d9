// The editor's child window on X11: a window inside the host's (the X window id that the host
// passes to effEditOpen), the frame buffer put on it with XPutImage, and the mouse reported as the
// Win32 window reports it. The plug-in is a guest in the host's process, so the window lives on a
// Display connection of its own that no thread but the editor's touches, every request runs under
// an X11ErrorTrap, and nothing is read from the connection except when the host gives the editor
// time: the events queued since are handled at the next flush (effEditIdle) or inside a pop-up
// surface. When the host destroys its window before closing the editor, the X server destroys ours
// with it; from then on the backend draws nothing and reports nothing.
//
// Thread rule: the host's user-interface thread, like every WindowBackend.
#pragma once

#include <X11/Xlib.h>

#include <memory>
#include <thread>

#include "platform/LifeToken.h"
#include "platform/WindowBackend.h"
#include "platform/x11/X11Surface.h"

class X11Window : public WindowBackend {
public:
  /// A child of parent, or null when no X display can be opened, parent is no window there, or
  /// the size is empty.
  static std::unique_ptr<X11Window> open(Window parent, int width, int height, const std::uint32_t* pixels,
                                         WindowEvents* events);
  ~X11Window() override;
  X11Window(const X11Window&) = delete;
  X11Window& operator=(const X11Window&) = delete;

  void invalidate(int left, int top, int right, int bottom) override;
  /// Handles the events that arrived since the last call (exposures, the mouse, the window's end),
  /// then shows every invalidated pixel. While a modal window of this thread runs, only the
  /// exposures and the window's end: its input is dropped, as everywhere during a modal loop.
  void flush() override;
  /// X11 has no menus of its own: always kNoNativeMenu.
  int popupMenu(const std::vector<std::string>& items, int checked, int x, int y) override;
  std::unique_ptr<ModalSurface> openPopupSurface(int x, int y, int width, int height,
                                                 const std::uint32_t* pixels, SurfaceEvents* events) override;
  /// The X window id (as a pointer-sized integer), or null once the window is gone.
  void* nativeHandle() override;
  /// The connection's descriptor (ConnectionNumber), or -1 once the window is gone.
  int eventDescriptor() override;

  /// For modal loops on another connection (dialogs): every open window of the library that
  /// belongs to the calling thread repaints what was exposed and drops the input that reached it,
  /// as a disabled Win32 owner would. Windows of other threads (another host's editor) are theirs.
  static void serviceAllWhileModal();
  /// For the same loops, every few tens of milliseconds: each open window of the calling thread
  /// gives its owner the idle that the host's blocked loop can't (WindowEvents::onModalIdle). An
  /// owner may close windows, its own and others, inside the call.
  static void idleAllWhileModal();
  /// Brackets a modal window's loop on the calling thread (nested loops count).
  static void modalLoopStarted() { ++modalLoops; }
  static void modalLoopEnded() { --modalLoops; }

private:
  X11Window(Display* display, Window window, int width, int height, const std::uint32_t* pixels,
            WindowEvents* events, Visual* visual, int depth);
  void pump();
  void handle(XEvent& event);
  /// What a modal loop (a pop-up menu) leaves to the window: exposures and the window's end.
  void handleWhileModal(XEvent& event);
  void present();
  void endDrag(int x, int y, int input);

  Display* display;
  Window window;
  GC gc;
  int width, height;
  const std::uint32_t* pixels;
  WindowEvents* events;
  X11Surface surface;
  int dirtyLeft, dirtyTop, dirtyRight, dirtyBottom;
  bool dragging = false;
  bool pumping = false;   // a callback of pump() is running (the frame redraws and flushes in it)
  bool modal = false;     // a modal loop of ours runs on this window's connection (a pop-up surface)
  std::thread::id owner;  // the thread that made the window: the only one that touches it
  LifeToken life;         // a mouse event may run a menu and a dialog, and the host close us there
  static inline thread_local int modalLoops = 0;  // modal windows running on this thread
};
