#include "tools/CVeltranBenchSignal.h"

#include <algorithm>

#include "platform/CVeltranMonotonicClock.h"
#include "tools/CVeltranDemoSignal.h"

CVeltranBenchSignal::CVeltranBenchSignal(int rate, long long frames)
    : sampleRate(rate),
      left(CVeltranDemoSignal::benchChannel(rate, frames, 0x1234567u)),
      right(CVeltranDemoSignal::benchChannel(rate, frames, 0x7654321u)) {}

double CVeltranBenchSignal::timePass(int block, const std::function<void(long long, int)>& process) const {
  const long long total = frames();
  const double start = CVeltranMonotonicClock::nanoseconds();
  for (long long offset = 0; offset < total; offset += block)
    process(offset, static_cast<int>(std::min<long long>(block, total - offset)));
  return (CVeltranMonotonicClock::nanoseconds() - start) / static_cast<double>(total);
}
