// The window-system side of the editor: one native child window that shows a frame buffer and
// reports the mouse, the system's own pop-up menu where it has one, a pop-up surface for the
// toolkit's own menu where it has none, and the handle that modal dialogs are owned by. One
// implementation per window system (win32/, x11/) plus an off-screen one for tests and for hosts
// that give no parent window. The toolkit draws; a backend only presents pixels, delivers input and
// owns windows.
//
// Thread rule: every call, and every WindowEvents callback, happens on the thread that created the
// window (the host's user-interface thread).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ModalSurface.h"

/// Mouse buttons and modifier keys of a mouse event, as a bit set.
enum WindowInput : int {
  kWindowLeftButton = 1,
  kWindowMiddleButton = 2,
  kWindowRightButton = 4,
  kWindowShift = 8,
  kWindowControl = 16,
  kWindowAlt = 32,
};

/// What a backend reports to the window's owner. Coordinates are window pixels, origin top left.
class WindowEvents {
public:
  virtual ~WindowEvents() = default;
  /// A button went down. Returning true starts a drag: moves and the release are delivered to this
  /// window even when the pointer leaves it (the backend captures the mouse).
  virtual bool onMouseDown(int x, int y, int input) = 0;
  virtual void onMouseMoved(int x, int y, int input) = 0;
  virtual void onMouseUp(int x, int y, int input) = 0;
  /// The wheel turned with the pointer at (x, y): notches > 0 away from the user, < 0 towards;
  /// a whole notch is 1, a high-resolution wheel may report parts of one. input holds the
  /// modifier keys. Returns whether the window used it; where the window system lets it (Win32),
  /// the backend passes an unused wheel on to the host's windows, which may scroll.
  virtual bool onMouseWheel(int x, int y, float notches, int input) = 0;
  /// A modal window of the library (a dialog, a message box) runs its own loop on this thread,
  /// where the window system leaves the host no time of its own (X11): called every few tens of
  /// milliseconds meanwhile, so that the window's owner, and through it the host, go on. The
  /// owner may be closed, and this window destroyed, inside the call.
  virtual void onModalIdle() {}
};

class WindowBackend {
public:
  /// Destroys the native window; no event arrives after this.
  virtual ~WindowBackend() = default;

  /// Marks the given pixels (right and bottom exclusive) as changed in the frame buffer.
  virtual void invalidate(int left, int top, int right, int bottom) = 0;
  /// Shows every invalidated pixel now, before returning.
  virtual void flush() = 0;
  /// popupMenu's answer where the system has no menu of its own: the toolkit then draws one on
  /// openPopupSurface.
  static constexpr int kNoNativeMenu = -2;
  /// Runs the system's pop-up menu with its top-left corner at window point (x, y) and waits for
  /// the user. An item "-" is a separator; item checked (-1: none) shows a check mark. Returns the
  /// chosen item's index, -1 if nothing was chosen, or kNoNativeMenu.
  virtual int popupMenu(const std::vector<std::string>& items, int checked, int x, int y) = 0;
  /// A frameless surface of width x height pixels showing pixels (which must outlive it), with its
  /// top-left corner at window point (x, y), moved up or left where it would leave the screen. While
  /// it runs it holds the pointer and the keyboard, and the window keeps painting but takes no
  /// input. Null where the system has native menus, off-screen, or when the window is gone.
  virtual std::unique_ptr<ModalSurface> openPopupSurface(int x, int y, int width, int height,
                                                         const std::uint32_t* pixels, SurfaceEvents* events) {
    (void)x, (void)y, (void)width, (void)height, (void)pixels, (void)events;
    return nullptr;
  }
  /// The native window (HWND on Windows) that modal dialogs and message boxes are owned by; null
  /// when there is none (off-screen).
  virtual void* nativeHandle() = 0;
  /// The file descriptor a host's run loop watches to hand this window its events (the X
  /// connection on X11: the host then calls the owner's idle); -1 where the window system needs
  /// none (Win32, off-screen).
  virtual int eventDescriptor() { return -1; }

  /// A child window of parentWindow, width x height pixels, showing pixels: BGRA bytes (one
  /// 32-bit word 0xAARRGGBB per pixel on our little-endian targets), top row first, no padding.
  /// pixels and events must outlive the backend. A null parentWindow gives an off-screen window.
  static std::unique_ptr<WindowBackend> create(void* parentWindow, int width, int height,
                                               const std::uint32_t* pixels, WindowEvents* events);

  /// The system's scale for a window in parentWindow, in percent of 96 dots per inch (100 at
  /// 96): Windows, the DPI of the monitor that shows the window (GetDpiForWindow where the system
  /// has it, looked up at run time, else the screen's LOGPIXELSX); X11, Xft.dpi from the X
  /// resource database. Without a parent window, the screen's: Windows, the system DPI; X11, the
  /// same Xft.dpi. 100 where the system says nothing.
  static int systemScalePercent(void* parentWindow);
};
