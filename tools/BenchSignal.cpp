#include "tools/BenchSignal.h"

#include <algorithm>

#include "platform/MonotonicClock.h"
#include "tools/DemoSignal.h"

BenchSignal::BenchSignal(int rate, long long frames)
    : sampleRate(rate),
      left(DemoSignal::benchChannel(rate, frames, 0x1234567u)),
      right(DemoSignal::benchChannel(rate, frames, 0x7654321u)) {}

double BenchSignal::timePass(int block, const std::function<void(long long, int)>& process) const {
  const long long total = frames();
  const double start = MonotonicClock::nanoseconds();
  for (long long offset = 0; offset < total; offset += block)
    process(offset, static_cast<int>(std::min<long long>(block, total - offset)));
  return (MonotonicClock::nanoseconds() - start) / static_cast<double>(total);
}
