// Linux: the host's run loop (IRunLoop) calls the editor; no timer of our own.
#include "formats/vst3/CVeltranVST3EditorTimer.h"

CVeltranVST3EditorTimer* CVeltranVST3EditorTimer::create(int, Callback, void*) {
  return nullptr;
}

void CVeltranVST3EditorTimer::destroy(CVeltranVST3EditorTimer*) {}
