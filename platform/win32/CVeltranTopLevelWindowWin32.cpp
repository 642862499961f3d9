// Windows hosts embed the editor in a window of their own; no format built for Windows asks the
// plug-in for a window of its own.
#include "platform/CVeltranTopLevelWindow.h"

std::unique_ptr<CVeltranTopLevelWindow> CVeltranTopLevelWindow::open(const char*, int, int) {
  return nullptr;
}
