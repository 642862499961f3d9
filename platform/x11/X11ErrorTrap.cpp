#include "platform/x11/X11ErrorTrap.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace {

// Xlib's handlers are one per process, shared with the host and with every other editor of the
// library (two instances may have their editors on two threads). The first trap of the process
// installs ours and keeps the handlers it replaced; the last one puts them back. The swap and the
// count are under one lock; the handlers read the kept ones without it.
std::mutex handlerLock;
int trapsSet = 0;
std::atomic<int (*)(Display*, XErrorEvent*)> hostHandler{nullptr};
std::atomic<int (*)(Display*)> hostIoHandler{nullptr};

// Each thread's chain of traps: Xlib calls the handler on the thread that reads the connection, and
// each of our connections is read by the one thread that made it.
thread_local X11ErrorTrap* innermost = nullptr;

// Connections of ours that broke and are not yet closed. Written by Xlib's exit handler, which runs
// inside a call on that connection, on its editor's thread; read by every editor's thread.
std::mutex lostLock;
std::vector<Display*>& lostDisplays() {
  static std::vector<Display*> lost;
  return lost;
}

void markLost(Display* display) {
  std::lock_guard<std::mutex> lock(lostLock);
  auto& lost = lostDisplays();
  if (std::find(lost.begin(), lost.end(), display) == lost.end()) lost.push_back(display);
}

// Xlib calls this instead of exit() when the connection breaks; returning keeps the host alive.
void keepRunning(Display* display, void*) {
  markLost(display);
}

}  // namespace

X11ErrorTrap::X11ErrorTrap(Display* display) : display(display), outer(innermost) {
  innermost = this;
  std::lock_guard<std::mutex> lock(handlerLock);
  if (trapsSet++ == 0) {
    hostHandler = XSetErrorHandler(&X11ErrorTrap::handle);
    hostIoHandler = XSetIOErrorHandler(&X11ErrorTrap::handleIo);
  }
}

X11ErrorTrap::~X11ErrorTrap() {
  if (display && displayOpen) XSync(display, False);
  innermost = outer;
  std::lock_guard<std::mutex> lock(handlerLock);
  if (--trapsSet > 0) return;
  int (*current)(Display*, XErrorEvent*) = XSetErrorHandler(hostHandler.load());
  // Someone (a host thread) replaced the handler while the traps were set: theirs stays.
  if (current != &X11ErrorTrap::handle) XSetErrorHandler(current);
  int (*currentIo)(Display*) = XSetIOErrorHandler(hostIoHandler.load());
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
  // The traps around this one (a window closed inside its own event, under the trap of the call
  // that read the event) have no display to wait for either.
  for (X11ErrorTrap* trap = this; trap; trap = trap->outer)
    if (trap->display == display) trap->displayOpen = false;
  std::lock_guard<std::mutex> lock(lostLock);
  auto& lost = lostDisplays();
  lost.erase(std::remove(lost.begin(), lost.end(), display), lost.end());
}

Display* X11ErrorTrap::openDisplay() {
  Display* display = XOpenDisplay(nullptr);
  if (display) XSetIOErrorExitHandler(display, keepRunning, nullptr);
  return display;
}

bool X11ErrorTrap::connectionLost(Display* display) {
  std::lock_guard<std::mutex> lock(lostLock);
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
  // Not ours: the host's connection (or this thread has no trap for it), handled as the host asked.
  int (*host)(Display*, XErrorEvent*) = hostHandler.load();
  if (host && host != &X11ErrorTrap::handle) return host(display, error);
  return 0;
}

int X11ErrorTrap::handleIo(Display* display) {
  for (X11ErrorTrap* trap = innermost; trap; trap = trap->outer) {
    if (trap->display != display) continue;
    // Returning hands over to the display's exit handler (keepRunning, from openDisplay).
    markLost(display);
    return 0;
  }
  int (*host)(Display*) = hostIoHandler.load();
  if (host && host != &X11ErrorTrap::handleIo) return host(display);
  return 0;
}
