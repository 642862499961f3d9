#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <mutex>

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

// Desktops and `xrdb` set Xft.dpi for the applications of the screen (GNOME and KDE from their
// scale setting): 192 is 200%. One database for every window of the display; read from a
// connection of its own, as the editor's window makes one anyway.
int WindowBackend::systemScalePercent(void*) {
  // Xlib's resource manager keeps process-wide state (its quarks): one editor at a time asks.
  static std::mutex resourcesLock;
  std::lock_guard<std::mutex> lock(resourcesLock);
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 100;
  int percent = 100;
  if (const char* resources = XResourceManagerString(display)) {
    XrmInitialize();
    if (XrmDatabase database = XrmGetStringDatabase(resources)) {
      char* type = nullptr;
      XrmValue value{};
      if (XrmGetResource(database, "Xft.dpi", "Xft.Dpi", &type, &value) && value.addr) {
        const double dpi = std::strtod(value.addr, nullptr);
        if (dpi > 0 && dpi < 1000) percent = static_cast<int>(std::lround(dpi * 100.0 / 96.0));
      }
      XrmDestroyDatabase(database);
    }
  }
  XCloseDisplay(display);
  return percent;
}

std::unique_ptr<ModalSurface> ModalSurface::createModalWindow(const std::string& caption, int width,
                                                              int height, const std::uint32_t* pixels,
                                                              SurfaceEvents* events, void* ownerWindow) {
  return std::make_unique<X11ModalWindow>(
      caption, width, height, pixels, events,
      static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(ownerWindow)));
}
