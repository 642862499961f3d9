// Memory is counted as the bytes of busy blocks in every heap of the process: the library's C
// runtime allocates from a heap of its own, and wine's working-set and private-byte figures
// move in pages, too coarse for a leak of a few blocks per cycle.
#include <windows.h>

#include <vector>

#include "tests/battery/ProcessStats.h"

namespace processstats {

namespace {

long long busyHeapBytes() {
  std::vector<HANDLE> heaps(64);
  DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  if (count > heaps.size()) {
    heaps.resize(count);
    count = GetProcessHeaps(count, heaps.data());
  }
  long long total = 0;
  for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry))
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) total += entry.cbData;
    HeapUnlock(heaps[i]);
  }
  return total;
}

}  // namespace

bool memoryMeasured(const char** what) {
  *what = "heap bytes in use";
  return true;
}

bool handlesMeasured(const char** what) {
  *what = "process handles";
  return true;
}

Snapshot take() {
  Snapshot snapshot;
  snapshot.memoryBytes = busyHeapBytes();
  DWORD handles = 0;
  if (GetProcessHandleCount(GetCurrentProcess(), &handles)) snapshot.handles = static_cast<long>(handles);
  return snapshot;
}

}  // namespace processstats
