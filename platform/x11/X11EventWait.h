// Waiting for the next event of a connection with a time limit, for the modal loops of X11.
#pragma once

#include <X11/Xlib.h>
#include <poll.h>

/// Waits up to timeoutMs for an event on display; true when one is queued.
inline bool waitForX11Event(Display* display, int timeoutMs) {
  if (XPending(display)) return true;
  pollfd fd{ConnectionNumber(display), POLLIN, 0};
  return poll(&fd, 1, timeoutMs) > 0 && XPending(display);
}
