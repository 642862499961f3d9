// A host's window that an editor opens into: a real top-level window (Win32 or X11). Targets
// without a window backend report that they have none and the editor checks are skipped.
#pragma once

class ParentWindow {
public:
  ParentWindow() = default;
  ~ParentWindow() { destroy(); }
  ParentWindow(const ParentWindow&) = delete;
  ParentWindow& operator=(const ParentWindow&) = delete;

  /// Whether this target can make a parent window; otherwise why not.
  static bool supported(const char** reason);

  bool create(int width, int height);
  /// The native handle passed with effEditOpen (an HWND on Windows, an X11 Window id on Linux).
  void* handle() const { return native; }
  void destroy();
  /// Dispatches the messages waiting for this thread's windows.
  static void pump();

private:
  void* native = nullptr;
};
