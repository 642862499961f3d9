// The modal window on X11: a small dialog window of our own, on a Display connection of its own
// under an X11ErrorTrap, that shows the picture the toolkit's dialog view draws and reports the
// mouse, the keys and the close box to it. While it runs, every X11Window of the library is kept
// painted, and the input that reaches them is dropped, as a Win32 modal dialog disables its owner.
//
// Thread rule: the editor's window thread.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <string>

#include "platform/ModalSurface.h"

class X11Surface;

class X11ModalWindow : public ModalSurface {
public:
  /// owner (an X window id, 0 for none): the window manager keeps the dialog above the owner's
  /// top-level window.
  X11ModalWindow(const std::string& caption, int width, int height, const std::uint32_t* pixels,
                 SurfaceEvents* events, unsigned long owner);

  void present() override;
  /// Shows the window centred on the screen and waits. False when no display can be opened, the
  /// window could not be made, or it was destroyed from outside.
  bool run() override;
  void endModal() override { ended = true; }

private:
  std::string caption;
  int width, height;
  const std::uint32_t* pixels;
  SurfaceEvents* events;
  unsigned long owner;
  bool ended = false;
  // Set while run() shows the window.
  Display* display = nullptr;
  Window window = 0;
  GC gc = nullptr;
  X11Surface* surface = nullptr;
};
