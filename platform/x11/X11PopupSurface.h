// The pop-up surface on X11: an override-redirect window at a screen point, on the editor window's
// own connection, holding the pointer and keyboard grabs while it runs. It shows the picture the
// toolkit's menu view draws and reports the pointer and the keys to it; the view decides what they
// mean. Every event of the connection that is not the surface's goes to otherEvents meanwhile (the
// editor's window repaints and notices its end).
//
// Thread rule: the thread that owns the Display; run() is a modal loop on that thread.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>
#include <functional>

#include "platform/ModalSurface.h"

class X11PopupSurface : public ModalSurface {
public:
  /// A surface of width x height at (rootX, rootY), moved up or left where it would leave the screen.
  X11PopupSurface(Display* display, int rootX, int rootY, int width, int height, const std::uint32_t* pixels,
                  SurfaceEvents* events, std::function<void(XEvent&)> otherEvents);
  ~X11PopupSurface() override;
  X11PopupSurface(const X11PopupSurface&) = delete;
  X11PopupSurface& operator=(const X11PopupSurface&) = delete;

  void present() override;
  bool run() override;
  void endModal() override { ended = true; }

private:
  bool grab();
  /// One event of the surface's window; false when the window went away.
  bool handle(XEvent& event);

  Display* display;
  int x, y, width, height;
  const std::uint32_t* pixels;
  SurfaceEvents* events;
  std::function<void(XEvent&)> otherEvents;
  Window window = 0;
  GC gc = nullptr;
  bool ended = false;
};
