#include "tools/BenchSignal.h"

#include <algorithm>

#include "platform/MonotonicClock.h"
#include "tools/DemoSignal.h"

BenchSignal::BenchSignal(int rate, long long frames, Kind kind) : sampleRate(rate) {
  if (kind == kDrums) {
    DemoSignal::drumBus(rate, frames, left, right);
  } else {
    left = DemoSignal::benchChannel(rate, frames, 0x1234567u);
    right = DemoSignal::benchChannel(rate, frames, 0x7654321u);
  }
}

bool BenchSignal::parseKind(const std::string& name, Kind& kind) {
  if (name == "gated")
    kind = kGated;
  else if (name == "drums")
    kind = kDrums;
  else
    return false;
  return true;
}

const char* BenchSignal::describe(Kind kind) {
  return kind == kDrums ? "a drum bus of pink noise bursts at -12 dBFS RMS"
                        : "a loud gated noise and tone mix";
}

double BenchSignal::timePass(int block, const std::function<void(long long, int)>& process) const {
  const long long total = frames();
  const double start = MonotonicClock::nanoseconds();
  for (long long offset = 0; offset < total; offset += block)
    process(offset, static_cast<int>(std::min<long long>(block, total - offset)));
  return (MonotonicClock::nanoseconds() - start) / static_cast<double>(total);
}
