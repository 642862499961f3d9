// A window of our own that shows a picture the toolkit draws and reports the user's input back, for
// what a window system without native menus and dialogs (X11) leaves to us: a pop-up menu surface
// (no frame, at a point, holding the pointer and keyboard while it runs) and a modal window (a
// dialog window with caption and close box, owned by the editor's window or by none). The toolkit
// draws and decides; the platform only presents pixels, delivers input and owns the window. The
// modal loop runs in the platform: run() returns when a callback calls endModal() or the window is
// lost (closed by the system, the server went away, the window could not be made).
//
// Thread rule: the editor's window thread. Every SurfaceEvents call comes from inside run().
#pragma once

#include <cstdint>
#include <memory>
#include <string>

/// The keys that the toolkit's own menus and dialogs act on; any other key is kOther, and may still
/// type a character.
enum class SurfaceKey { kOther, kUp, kDown, kHome, kEnd, kReturn, kSpace, kEscape, kBackspace };

/// What a surface reports to the view drawn on it. Coordinates are surface pixels, origin top left;
/// while a pop-up surface holds the pointer they may lie outside it. button is the WindowInput bit
/// of the button that went down or up (0 for a button the editor's window does not report either);
/// the wheel is never reported.
class SurfaceEvents {
public:
  virtual ~SurfaceEvents() = default;
  /// The surface is on the screen and takes input; the pointer is at (x, y).
  virtual void onSurfaceShown(int x, int y) = 0;
  virtual void onSurfaceMouseDown(int x, int y, int button) = 0;
  virtual void onSurfaceMouseMoved(int x, int y) = 0;
  virtual void onSurfaceMouseUp(int x, int y, int button) = 0;
  /// A key went down; typed is the single-byte character it types (0 for none).
  virtual void onSurfaceKey(SurfaceKey key, char typed) = 0;
  /// The user asked the window to close (a modal window's close box).
  virtual void onSurfaceCloseRequest() = 0;
};

class ModalSurface {
public:
  virtual ~ModalSurface() = default;
  /// Shows the whole picture again, now (the view redrew it).
  virtual void present() = 0;
  /// Shows the surface and runs its modal loop. True when it ended through endModal(); false when
  /// the window was lost or could not be shown.
  virtual bool run() = 0;
  /// Ends the loop of run() after the current callback.
  virtual void endModal() = 0;

  /// A modal window of width x height pixels showing pixels (BGRA words, top row first, no
  /// padding; they must outlive the window), centred on the screen, with caption. ownerWindow (the
  /// native handle of the editor's window, or null) is kept below it while it runs. Null where
  /// the system draws its own dialogs (Win32) or there is no display.
  static std::unique_ptr<ModalSurface> createModalWindow(const std::string& caption, int width, int height,
                                                         const std::uint32_t* pixels, SurfaceEvents* events,
                                                         void* ownerWindow);
};
