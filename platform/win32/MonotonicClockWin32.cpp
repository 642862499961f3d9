#include <windows.h>

#include "platform/MonotonicClock.h"

double MonotonicClock::nanoseconds() {
  // The counter's frequency is fixed at boot, so it is read once.
  static const double nanosecondsPerTick = [] {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    return 1e9 / static_cast<double>(frequency.QuadPart);
  }();
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * nanosecondsPerTick;
}
