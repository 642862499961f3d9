// The Windows test hosts' watcher of the pop-up menus, dialogs and message boxes that the editor
// runs on the host's thread: a CBT hook of that thread logs "MENU SHOWN" and "MENU CLOSED" as a
// pop-up menu's window (class #32768) comes and goes, and "DIALOG SHOWN caption" and
// "DIALOG CLOSED caption" as a dialog or message box (class #32770) is activated and goes; as a
// pop-up menu is filled in (WM_INITMENUPOPUP) it logs "MENU CHECKED index" for each entry with a
// check mark. A menu reads the thread's keyboard queue from its start, so keys sent once it is
// logged reach it.
#pragma once

#include <windows.h>

#include <cstring>
#include <set>

namespace win32_modal_watch {

using LogFunction = void (*)(const char* format, ...);

inline LogFunction& logger() {
  static LogFunction log = nullptr;
  return log;
}

inline LRESULT CALLBACK hook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_CREATEWND || code == HCBT_ACTIVATE || code == HCBT_DESTROYWND) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char className[64] = {}, caption[256] = {};
    GetClassNameA(window, className, sizeof className);
    const bool menu = std::strcmp(className, "#32768") == 0, dialog = std::strcmp(className, "#32770") == 0;
    if (dialog) GetWindowTextA(window, caption, sizeof caption);
    if (menu && code == HCBT_CREATEWND) logger()("MENU SHOWN");
    if (menu && code == HCBT_DESTROYWND) logger()("MENU CLOSED");
    // A dialog is activated again when another window was active in between: logged once.
    static std::set<HWND> shown;
    if (dialog && code == HCBT_ACTIVATE && shown.insert(window).second) logger()("DIALOG SHOWN %s", caption);
    if (dialog && code == HCBT_DESTROYWND && shown.erase(window)) logger()("DIALOG CLOSED %s", caption);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

inline LRESULT CALLBACK messageHook(int code, WPARAM wParam, LPARAM lParam) {
  const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
  if (code == HC_ACTION && call->message == WM_INITMENUPOPUP) {
    HMENU menu = reinterpret_cast<HMENU>(call->wParam);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i)
      if (GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION) & MF_CHECKED)
        logger()("MENU CHECKED %d", i);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

/// Starts watching the calling thread's windows; log receives one printf-style line per event.
inline void start(LogFunction log) {
  logger() = log;
  SetWindowsHookExA(WH_CBT, hook, nullptr, GetCurrentThreadId());
  SetWindowsHookExA(WH_CALLWNDPROC, messageHook, nullptr, GetCurrentThreadId());
}

}  // namespace win32_modal_watch
