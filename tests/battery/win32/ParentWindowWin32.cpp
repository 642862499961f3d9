// The host's window for the editor: a plain top-level window of the battery's own class, on the
// thread that created it (the editor's thread).
#include <windows.h>

#include "tests/battery/ParentWindow.h"

namespace {

const char kClassName[] = "VstBatteryParent";

bool registerClass() {
  // Registering the same class name twice fails, so success is remembered; after a failure the
  // next call tries again.
  static bool registered = false;
  if (registered) return true;
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = DefWindowProcA;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.hCursor = LoadCursor(nullptr, IDC_ARROW);
  windowClass.lpszClassName = kClassName;
  registered = RegisterClassA(&windowClass) != 0;
  return registered;
}

}  // namespace

bool ParentWindow::supported(const char** reason) {
  *reason = "";
  return true;
}

bool ParentWindow::create(int width, int height) {
  // Calling create again replaces the earlier window instead of leaking it.
  destroy();
  if (!registerClass()) return false;
  // The requested size is the client area. AdjustWindowRect moves left and top below zero for
  // border and caption, so the differences give the outer size.
  RECT frame{0, 0, width, height};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  HWND window = CreateWindowExA(0, kClassName, "vstbattery", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                                frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
  native = window;
  pump();
  return window != nullptr;
}

void ParentWindow::destroy() {
  if (native) DestroyWindow(static_cast<HWND>(native));
  native = nullptr;
  pump();
}

void ParentWindow::pump() {
  MSG message;
  // The null window takes messages for any window of the calling thread; the loop returns once the
  // queue is empty, without waiting.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}
