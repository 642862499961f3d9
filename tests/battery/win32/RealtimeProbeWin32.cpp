// The library links its C runtime and allocator statically on Windows, so an executable cannot
// see its allocations; the native battery runs this category.
#include "tests/battery/RealtimeProbe.h"

namespace realtime {

AudioCallScope::AudioCallScope() {}
AudioCallScope::~AudioCallScope() {}

Counts threadCounts() {
  return {};
}

void resetThreadCounts() {}

bool available(const char** reason) {
  *reason = "allocator interposition is native only (the DLL links its runtime statically)";
  return false;
}

}  // namespace realtime
