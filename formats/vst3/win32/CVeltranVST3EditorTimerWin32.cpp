// Win32: a thread timer (SetTimer without a window), whose WM_TIMER the host's message loop
// dispatches to timerProc. The timers of the thread are few (one per open editor): a list.
#include <windows.h>

#include <vector>

#include "formats/vst3/CVeltranVST3EditorTimer.h"

namespace {

struct Entry {
  UINT_PTR id;
  CVeltranVST3EditorTimer::Callback callback;
  void* context;
  CVeltranVST3EditorTimer* timer;
};

thread_local std::vector<Entry> entries;

void CALLBACK timerProc(HWND, UINT, UINT_PTR id, DWORD) {
  for (const Entry& entry : entries)
    if (entry.id == id) {
      // The callback may destroy this timer (the host closes the editor): copy first.
      const Entry called = entry;
      called.callback(called.context);
      return;
    }
}

}  // namespace

CVeltranVST3EditorTimer* CVeltranVST3EditorTimer::create(int milliseconds, Callback callback, void* context) {
  const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(milliseconds), timerProc);
  if (id == 0) return nullptr;
  // The handle is only a key: the id, as a pointer.
  auto* timer = reinterpret_cast<CVeltranVST3EditorTimer*>(id);
  entries.push_back({id, callback, context, timer});
  return timer;
}

void CVeltranVST3EditorTimer::destroy(CVeltranVST3EditorTimer* timer) {
  for (auto it = entries.begin(); it != entries.end(); ++it)
    if (it->timer == timer) {
      KillTimer(nullptr, it->id);
      entries.erase(it);
      return;
    }
}
