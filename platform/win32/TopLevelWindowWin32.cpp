// Windows hosts embed the editor in a window of their own; no format built for Windows asks the
// plug-in for a window of its own.
#include "platform/TopLevelWindow.h"

std::unique_ptr<TopLevelWindow> TopLevelWindow::open(const char*, int, int) {
  return nullptr;
}
