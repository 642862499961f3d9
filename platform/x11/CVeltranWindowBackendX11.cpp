#include <cstdint>

#include "platform/CVeltranOffscreenWindow.h"
#include "platform/CVeltranWindowBackend.h"
#include "platform/x11/CVeltranX11ModalWindow.h"
#include "platform/x11/CVeltranX11Window.h"

// Hosts on Linux pass an X11 window id as the parent. Without a parent, or where no X window can
// be made in it (no display, a stale id), the frame draws off-screen: the editor still works, and
// the host's window simply stays empty.
std::unique_ptr<CVeltranWindowBackend> CVeltranWindowBackend::create(void* parentWindow, int width,
                                                                     int height, const std::uint32_t* pixels,
                                                                     CVeltranWindowEvents* events) {
  if (parentWindow) {
    const auto parent = static_cast<Window>(reinterpret_cast<std::uintptr_t>(parentWindow));
    if (auto window = CVeltranX11Window::open(parent, width, height, pixels, events)) return window;
  }
  return std::make_unique<CVeltranOffscreenWindow>(width, height, pixels, events);
}

std::unique_ptr<CVeltranModalSurface> CVeltranModalSurface::createModalWindow(const std::string& caption,
                                                                              int width, int height,
                                                                              const std::uint32_t* pixels,
                                                                              CVeltranSurfaceEvents* events,
                                                                              void* ownerWindow) {
  return std::make_unique<CVeltranX11ModalWindow>(
      caption, width, height, pixels, events,
      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ownerWindow)));
}
