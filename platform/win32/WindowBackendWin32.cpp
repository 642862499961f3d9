// The editor's child window on Windows: a window class of our own, the frame buffer blitted in
// WM_PAINT, mouse capture during drags, TrackPopupMenu for pop-up menus, and the wheel.
//
// The wheel belongs to the control under the pointer. But Windows addresses WM_MOUSEWHEEL to the
// window with the keyboard focus, which is the host's (a plug-in window should not take the focus
// from its host), and every system to a window holding the mouse capture; only where the system
// routes it by the pointer (wine, and Windows' "scroll inactive windows") does it come to our
// window itself. So each thread with an editor window also has a mouse hook of its own (WH_MOUSE,
// this thread only) that hands a wheel addressed elsewhere to our window when the pointer is over
// it, and swallows it when the frame used it.
#include <windows.h>
#include <windowsx.h>

#include <cstdio>
#include <mutex>

#include "platform/LifeToken.h"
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

// The modifier keys as they stand now, for the hook, which sees no key state of the message.
int modifiersNow() {
  int input = 0;
  if (GetKeyState(VK_SHIFT) < 0) input |= kWindowShift;
  if (GetKeyState(VK_CONTROL) < 0) input |= kWindowControl;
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
    if (windowsOnThread++ == 0)
      wheelHook = SetWindowsHookExA(WH_MOUSE, wheelHookProc, nullptr, GetCurrentThreadId());
  }

  ~Win32Window() override {
    if (hwnd) {
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      DestroyWindow(hwnd);
    }
    // The hook's procedure lives in this library too.
    if (--windowsOnThread == 0 && wheelHook) {
      UnhookWindowsHookEx(wheelHook);
      wheelHook = nullptr;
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

  int popupMenu(const std::vector<std::string>& items, int checked, int x, int y) override {
    if (!hwnd || items.empty()) return -1;
    HMENU menu = CreatePopupMenu();
    if (!menu) return -1;
    // Command ids start at 1: TrackPopupMenu returns 0 when nothing was chosen.
    for (size_t i = 0; i < items.size(); ++i) {
      if (items[i] == "-")
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
      else
        AppendMenuA(menu, MF_STRING | (static_cast<int>(i) == checked ? MF_CHECKED : MF_UNCHECKED), i + 1,
                    items[i].c_str());
    }
    POINT where{x, y};
    ClientToScreen(hwnd, &where);
    // The menu's loop runs the hook too: a wheel over the window must not turn a knob under the menu.
    menuOpen = true;
    // The menu's loop dispatches the host's messages and timers: the host may close the editor
    // there, and this window with it.
    const LifeToken::Watch windowWatch = life.watch();
    const int command =
        static_cast<int>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON,
                                        where.x, where.y, 0, hwnd, nullptr));
    DestroyMenu(menu);
    if (!windowWatch.alive()) return -1;
    menuOpen = false;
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

  // Sees every mouse message that this thread takes from its queue, before its window does.
  static LRESULT CALLBACK wheelHookProc(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && wParam == WM_MOUSEWHEEL) {
      const auto* mouse = reinterpret_cast<const MOUSEHOOKSTRUCTEX*>(lParam);
      HWND under = WindowFromPoint(mouse->pt);
      // Addressed to our window already (it has the focus): its procedure takes it.
      if (under && under != mouse->hwnd &&
          static_cast<ATOM>(GetClassLongPtrA(under, GCW_ATOM)) == classAtom &&
          GetWindowThreadProcessId(under, nullptr) == GetCurrentThreadId()) {
        auto* self = reinterpret_cast<Win32Window*>(GetWindowLongPtrA(under, GWLP_USERDATA));
        if (self && self->wheelAt(mouse->pt, GET_WHEEL_DELTA_WPARAM(mouse->mouseData), modifiersNow()))
          return 1;  // used: the focus window never sees it
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }

  // The wheel turned by delta (WHEEL_DELTA a notch) with the pointer at screen point `screen`:
  // to the frame if the pointer is over this window and nothing modal runs. Whether it was used.
  bool wheelAt(POINT screen, int delta, int input) {
    if (!hwnd || menuOpen || WindowFromPoint(screen) != hwnd) return false;
    // A modal dialog or message box disables the host's window, and so the editor's input.
    if (!IsWindowEnabled(GetAncestor(hwnd, GA_ROOT))) return false;
    ScreenToClient(hwnd, &screen);
    return events->onMouseWheel(screen.x, screen.y, static_cast<float>(delta) / WHEEL_DELTA, input);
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
      case WM_MBUTTONDOWN: {
        // Capture only after the view has taken the press: a pop-up menu opened by the press takes
        // the capture itself, and must not see ours being released under it. The press may run a
        // menu and a dialog, during which the host may close the editor and destroy this window.
        const LifeToken::Watch windowWatch = life.watch();
        const bool tracks = events->onMouseDown(x, y, inputFrom(wParam));
        if (!windowWatch.alive()) return 0;
        if (tracks && !dragging) {
          dragging = true;
          SetCapture(window);
        }
        return 0;
      }
      case WM_MOUSEMOVE:
        events->onMouseMoved(x, y, dragging ? inputFrom(wParam) : 0);
        return 0;
      case WM_LBUTTONUP:
      case WM_RBUTTONUP:
      case WM_MBUTTONUP:
        endDrag(x, y, inputFrom(wParam));
        return 0;
      case WM_MOUSEWHEEL: {
        // Ours when the window has the focus; the pointer, in screen coordinates, may be elsewhere.
        const POINT screen{x, y};
        if (wheelAt(screen, GET_WHEEL_DELTA_WPARAM(wParam), inputFrom(GET_KEYSTATE_WPARAM(wParam)))) return 0;
        // Unused: DefWindowProc hands it to the parent, so the host may scroll.
        return DefWindowProcA(window, message, wParam, lParam);
      }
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
    classAtom = RegisterClassExA(&wc);
  }

  // The window class is the process's, shared by every editor's window: editors of two instances
  // may open and close on two threads.
  static inline std::mutex classLock;
  static inline int windowCount = 0;
  static inline char className[48] = {};
  static inline ATOM classAtom = 0;
  // The wheel hook of this thread, and the editor windows it serves.
  static inline thread_local HHOOK wheelHook = nullptr;
  static inline thread_local int windowsOnThread = 0;
  HWND hwnd = nullptr;
  bool menuOpen = false;
  int width, height;
  const std::uint32_t* pixels;
  WindowEvents* events;
  bool dragging = false;
  LifeToken life;
};

}  // namespace

std::unique_ptr<WindowBackend> WindowBackend::create(void* parentWindow, int width, int height,
                                                     const std::uint32_t* pixels, WindowEvents* events) {
  if (!parentWindow) return std::make_unique<OffscreenWindow>(width, height, pixels, events);
  return std::make_unique<Win32Window>(static_cast<HWND>(parentWindow), width, height, pixels, events);
}

// GetDpiForWindow came with Windows 10 1607; looked up at run time, so that older Windows loads
// the library, and asked only: the process's DPI awareness is the host's and stays as it is. A
// host that is not DPI aware gets 96 from it (Windows scales its windows itself).
int WindowBackend::systemScalePercent(void* parentWindow) {
  HWND window = static_cast<HWND>(parentWindow);  // null: the screen's DC, the system DPI
  UINT dpi = 0;
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  if (HMODULE user32 = GetModuleHandleA("user32.dll"))
    if (auto getDpi = reinterpret_cast<GetDpiForWindowFunction>(
            reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow"))))
      if (window) dpi = getDpi(window);
  if (dpi == 0) {
    if (HDC dc = GetDC(window)) {
      dpi = static_cast<UINT>(GetDeviceCaps(dc, LOGPIXELSX));
      ReleaseDC(window, dc);
    }
  }
  return dpi > 0 ? static_cast<int>((dpi * 100 + 48) / 96) : 100;
}

// Windows has dialogs of its own (platform/win32/SystemDialogsWin32.cpp): no window for the
// toolkit's.
std::unique_ptr<ModalSurface> ModalSurface::createModalWindow(const std::string&, int, int,
                                                              const std::uint32_t*, SurfaceEvents*, void*) {
  return nullptr;
}
