#include "platform/X11ErrorTrap.h"

#include <algorithm>
#include <vector>

namespace {

// Connections of ours that broke and are not yet closed. Written by Xlib's exit handler, which
// runs inside a call on that connection: on the editor's window thread.
std::vector<Display*>& lostDisplays() {
  static std::vector<Display*> lost;
  return lost;
}

void markLost(Display* display) {
  if (!X11ErrorTrap::connectionLost(display)) lostDisplays().push_back(display);
}

// Xlib calls this instead of exit() when the connection breaks; returning keeps the host alive.
void keepRunning(Display* display, void*) {
  markLost(display);
}

// The innermost trap. Only the editor's window thread sets it; the handler may run on a host
// thread that is processing its own connection, and then only reads it to forward the error.
X11ErrorTrap* innermost = nullptr;

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display), outer(innermost) {
  innermost = this;
  previous = XSetErrorHandler(&X11ErrorTrap::handle);
  previousIo = XSetIOErrorHandler(&X11ErrorTrap::handleIo);
}

X11ErrorTrap::~X11ErrorTrap() {
  if (display && displayOpen) XSync(display, False);
  innermost = outer;
  int (*current)(Display*, XErrorEvent*) = XSetErrorHandler(previous);
  // Someone (a host thread) replaced the handler while the trap was set: theirs stays.
  if (current != &X11ErrorTrap::handle) XSetErrorHandler(current);
  int (*currentIo)(Display*) = XSetIOErrorHandler(previousIo);
  if (currentIo != &X11ErrorTrap::handleIo) XSetIOErrorHandler(currentIo);
}

bool X11ErrorTrap::failedSoFar() {
  if (display && displayOpen) XSync(display, False);
  return errors > 0;
}

void X11ErrorTrap::closeDisplay() {
  if (!display || !displayOpen) return;
  XSync(display, False);
  XCloseDisplay(display);
  displayOpen = false;
  auto& lost = lostDisplays();
  lost.erase(std::remove(lost.begin(), lost.end(), display), lost.end());
}

Display* X11ErrorTrap::openDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (display) XSetIOErrorExitHandler(display, keepRunning, nullptr);
  return display;
}

bool X11ErrorTrap::connectionLost(Display* display) {
  const auto& lost = lostDisplays();
  return std::find(lost.begin(), lost.end(), display) != lost.end();
}

int X11ErrorTrap::handle(Display* display, XErrorEvent* error) {
  for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer) {
    if (trap->display != display) continue;
    ++trap->errors;
    trap->errorCode = error->error_code;
    return 0;
  }
  // Not ours: the host's connection, handled as the host asked. The outermost trap holds the
  // handler that was in force before the editor's first trap.
  X11ErrorTrap* outermost = innermost;
  while (outermost && outermost->outer) outermost = outermost->outer;
  if (outermost && outermost->previous && outermost->previous != &X11ErrorTrap::handle)
    return outermost->previous(display, error);
  return 0;
}

int X11ErrorTrap::handleIo(Display* display) {
  for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer) {
    if (trap->display != display) continue;
    // Returning hands over to the display's exit handler (keepRunning, from openDisplay).
    markLost(display);
    return 0;
  }
  X11ErrorTrap* outermost = innermost;
  while (outermost && outermost->outer) outermost = outermost->outer;
  if (outermost && outermost->previousIo && outermost->previousIo != &X11ErrorTrap::handleIo)
    return outermost->previousIo(display);
  return 0;
}
