// A timer on the host's message loop that calls a function of the editor's thread, for window
// systems whose hosts offer the plug-in no run loop (Win32: a thread timer, WM_TIMER through the
// host's own loop). Where the host's run loop serves instead (Linux), create gives null.
// Main thread.
#pragma once

class CVeltranVST3EditorTimer {
public:
  using Callback = void (*)(void* context);
  /// Calls callback(context) every milliseconds from the calling thread's message loop; null
  /// where this system has no such timer.
  static CVeltranVST3EditorTimer* create(int milliseconds, Callback callback, void* context);
  /// Stops it; no call comes after this.
  static void destroy(CVeltranVST3EditorTimer* timer);
};
