// Keeps an X protocol error on the editor's own connection from ending the host. Xlib's default
// error handler exits the process, and the handler is one per process, shared with the host: so a
// trap installs a handler that swallows (and counts) errors of one Display only while the editor
// is inside its own calls, forwards every other connection's errors to the handler it replaced,
// and puts that handler back when it goes.
//
// The loss of the connection itself (the server went away) is fatal for Xlib's defaults too: the
// trap also holds the I/O error handler, and a connection opened with openDisplay() survives its
// loss; connectionLost() then tells the loops reading it to stop.
//
// Thread rule: a trap belongs to the thread that sets it, the thread that owns its display. Traps
// nest per thread; the innermost one of the thread answers for its display. Editors on several
// threads (two instances' editors) may set traps at once: the process-wide handler swap is locked.
#pragma once

#include <X11/Xlib.h>

class X11ErrorTrap {
public:
  explicit X11ErrorTrap(Display* display);
  /// Waits for the server to answer every request sent so far on the display (XSync), so that
  /// their errors arrive while the trap is still in place, then restores the previous handler.
  ~X11ErrorTrap();
  X11ErrorTrap(const X11ErrorTrap&) = delete;
  X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

  /// Sends the requests so far and reports whether any request on the display failed since the
  /// trap was set.
  bool failedSoFar();
  /// The error code of the last failure (BadWindow, BadMatch...), 0 if none.
  int lastError() const { return errorCode; }
  /// Closes the display under the trap (XCloseDisplay sends its last requests and waits for them);
  /// the trap, and the thread's traps around it on the same display, then have no display left to
  /// wait for when they go.
  void closeDisplay();

  /// XOpenDisplay(nullptr) for a connection of the library's own, whose loss ends no process.
  static Display* openDisplay();
  /// Whether the server connection of display (from openDisplay) is broken: every request on it
  /// is dropped from then on, and no event will come.
  static bool connectionLost(Display* display);

private:
  static int handle(Display* display, XErrorEvent* error);
  static int handleIo(Display* display);

  Display* display;  // kept after closeDisplay: errors of the closing still name it
  bool displayOpen = true;
  int errors = 0;
  int errorCode = 0;
  X11ErrorTrap* outer;  // the thread's enclosing trap
};
