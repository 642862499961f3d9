// No window backend on Linux yet: an editor is only opened here once the X11 backend lands.
#include "tests/battery/ParentWindow.h"

bool ParentWindow::supported(const char** reason) {
  *reason = "no X11 window backend on this target yet";
  return false;
}

bool ParentWindow::create(int, int) { return false; }

void ParentWindow::destroy() { native = nullptr; }

void ParentWindow::pump() {}
