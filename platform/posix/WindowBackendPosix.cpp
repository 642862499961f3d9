#include "platform/OffscreenWindow.h"
#include "platform/WindowBackend.h"

// Until the X11 window exists, every frame on POSIX draws off-screen: the editor still opens, and
// hosts simply see nothing inside their window.
std::unique_ptr<WindowBackend> WindowBackend::create(void*, int width, int height,
                                                     const std::uint32_t* pixels, WindowEvents* events) {
  return std::make_unique<OffscreenWindow>(width, height, pixels, events);
}
