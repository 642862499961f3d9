#include <cstdint>

#include "platform/OffscreenWindow.h"
#include "platform/WindowBackend.h"
#include "platform/x11/X11ModalWindow.h"
#include "platform/x11/X11Window.h"

// Hosts on Linux pass an X11 window id as the parent. Without a parent, or where no X window can
// be made in it (no display, a stale id), the frame draws off-screen: the editor still works, and
// the host's window simply stays empty.
std::unique_ptr<WindowBackend> WindowBackend::create(void* parentWindow, int width, int height,
                                                     const std::uint32_t* pixels, WindowEvents* events) {
  if (parentWindow) {
    const auto parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    if (auto window = X11Window::open(parent, width, height, pixels, events)) return window;
  }
  return std::make_unique<OffscreenWindow>(width, height, pixels, events);
}

std::unique_ptr<ModalSurface> ModalSurface::createModalWindow(const std::string& caption, int width,
                                                              int height, const std::uint32_t* pixels,
                                                              SurfaceEvents* events, void* ownerWindow) {
  return std::make_unique<X11ModalWindow>(
      caption, width, height, pixels, events,
      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ownerWindow)));
}
