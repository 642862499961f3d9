// The editor's child window on Windows: a window class of our own, the frame buffer blitted in
// WM_PAINT, mouse capture during drags and TrackPopupMenu for pop-up menus.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <mutex>

#include "platform/ModuleHandle.h"
#include "platform/OffscreenWindow.h"
#include "platform/WindowBackend.h"

namespace {

HINSTANCE ownModule() {
  if (hInstance) return static_cast<HINSTANCE>(hInstance);
  HMODULE module = nullptr;
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ownModule), &module);
  return module;
}

int inputFrom(WPARAM keys) {
  int input = 0;
  if (keys & MK_LBUTTON) input |= kWindowLeftButton;
  if (keys & MK_MBUTTON) input |= kWindowMiddleButton;
  if (keys & MK_RBUTTON) input |= kWindowRightButton;
  if (keys & MK_SHIFT) input |= kWindowShift;
  if (keys & MK_CONTROL) input |= kWindowControl;
  if (GetKeyState(VK_MENU) < 0) input |= kWindowAlt;
  return input;
}

class Win32Window : public WindowBackend {
public:
  Win32Window(HWND parent, int width, int height, const std::uint32_t* pixels, WindowEvents* events)
      : width(width), height(height), pixels(pixels), events(events) {
    {
      std::lock_guard<std::mutex> lock(classLock);
      if (windowCount++ == 0) registerClass();
    }
    hwnd = CreateWindowExA(0, className, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, 0, width, height,
                           parent, nullptr, ownModule(), this);
  }

  ~Win32Window() override {
    if (hwnd) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
    }
    // The class names our window procedure: it must go before the library can be unloaded.
    std::lock_guard<std::mutex> lock(classLock);
    if (--windowCount == 0) UnregisterClassA(className, ownModule());
  }

  void invalidate(int left, int top, int right, int bottom) override {
    if (!hwnd) return;
    RECT r{left, top, right, bottom};
    InvalidateRect(hwnd, &r, FALSE);
  }

  void flush() override {
    if (hwnd) UpdateWindow(hwnd);
  }

  int popupMenu(const std::vector<std::string>& items, int x, int y) override {
    if (!hwnd || items.empty()) return -1;
    HMENU menu = CreatePopupMenu();
    if (!menu) return -1;
    // Command ids start at 1: TrackPopupMenu returns 0 when nothing was chosen.
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == "-")
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      else
        AppendMenuA(menu, MF_STRING, i + 1, items[i].c_str());
    }
    POINT where{x, y};
    ClientToScreen(hwnd, &where);
    const int command =
        static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                        where.x, where.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    return command > 0 ? command - 1 : -1;
  }

  void* nativeHandle() override { return hwnd; }

private:
  static LRESULT CALLBACK windowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
      auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (self) return self->handle(hwnd, message, wParam, lParam);
    return DefWindowProcA(hwnd, message, wParam, lParam);
  }

  LRESULT handle(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const int x = GET_X_LPARAM(lParam), y = GET_Y_LPARAM(lParam);
    switch (message) {
      case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(window, &ps);
        paint(dc);
        EndPaint(window, &ps);
        return 0;
      }
      case WM_ERASEBKGND:
        return 1;
      case WM_NCDESTROY:
        // The host destroyed its window (and ours with it) before closing the editor.
        SetWindowLongPtrA(window, GWLP_USERDATA, 0);
        hwnd = nullptr;
        return DefWindowProcA(window, message, wParam,
                              lParam);  // WM_PAINT covers every pixel; erasing first would flicker
      case WM_LBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_MBUTTONDOWN:
        // Capture only after the view has taken the press: a pop-up menu opened by the press takes
        // the capture itself, and must not see ours being released under it.
        if (events->onMouseDown(x, y, inputFrom(wParam)) && !dragging) {
          dragging = true;
          SetCapture(window);
        }
        return 0;
      case WM_MOUSEMOVE:
        events->onMouseMoved(x, y, dragging ? inputFrom(wParam) : 0);
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        endDrag(x, y, inputFrom(wParam));
        return 0;
      case WM_CAPTURECHANGED:
        // Someone took the mouse mid-drag (a dialog, Alt+Tab): end the drag so the host sees endEdit.
        if (dragging && reinterpret_cast<HWND>(lParam) != window) {
          DWORD pos = GetMessagePos();
          POINT p{GET_X_LPARAM(pos), GET_Y_LPARAM(pos)};
          ScreenToClient(window, &p);
          dragging = false;
          events->onMouseUp(p.x, p.y, 0);
        }
        return 0;
      default:
        return DefWindowProcA(window, message, wParam, lParam);
    }
  }

  void endDrag(int x, int y, int input) {
    if (!dragging) return;
    dragging = false;
    ReleaseCapture();
    events->onMouseUp(x, y, input);
  }

  void paint(HDC dc) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // negative: top row first, as the frame buffer is stored
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    SetDIBitsToDevice(dc, 0, 0, width, height, 0, 0, 0, height, pixels, &info, DIB_RGB_COLORS);
  }

  static void registerClass() {
    // The name carries the module's address: two copies of the library (or one reloaded at
    // another address) must not share a class whose procedure lives in the other copy.
    std::snprintf(className, sizeof className, "VeltranFrame%p", static_cast<void*>(ownModule()));
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_OWNDC;
    wc.lpfnWndProc = windowProc;
    wc.hInstance = ownModule();
    wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512) /* IDC_ARROW */);
    wc.lpszClassName = className;
    RegisterClassExA(&wc);
  }

  // The window class is the process's, shared by every editor's window: editors of two instances
  // may open and close on two threads.
  static inline std::mutex classLock;
  static inline int windowCount = 0;
  static inline char className[48] = {};
  HWND hwnd = nullptr;
  int width, height;
  const std::uint32_t* pixels;
  WindowEvents* events;
  bool dragging = false;
};

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::create(void* parentWindow, int width, int height,
                                                     const std::uint32_t* pixels, WindowEvents* events) {
  if (!parentWindow) return std::make_unique<OffscreenWindow>(width, height, pixels, events);
  return std::make_unique<Win32Window>(static_cast<HWND>(parentWindow), width, height, pixels, events);
}

// Windows has dialogs of its own (platform/win32/SystemDialogsWin32.cpp): no window for the
// toolkit's.
std::unique_ptr<ModalSurface> ModalSurface::createModalWindow(const std::string&, int, int,
                                                              const std::uint32_t*, SurfaceEvents*, void*) {
  return nullptr;
}
