#include <time.h>

#include "platform/CVeltranMonotonicClock.h"

double CVeltranMonotonicClock::nanoseconds() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec) * 1e9 + static_cast<double>(now.tv_nsec);
}
