// guihost.exe PLUGIN.dll LOG: a small VST host for the window tests. It owns a top-level window,
// loads the library and creates the effect through its exported entry point, opens the editor in
// its window and idles it, and logs what a test script needs to drive it with xdotool and to check
// the outcome: the editor's size and screen origin, the parameters, every automation callback, and
// every dialog or message box that becomes active (its class, caption and text), and every pop-up
// menu, dialog and message box as it is shown and closed (tests/support/Win32ModalWatch.h).
//
// It closes the editor and the effect and exits 0 once the file LOG.stop appears. A watchdog ends
// it with exit code 2 after kWatchdogMs, also from inside a modal loop that never returns.
//
// Its idle timer also runs the command in the file LOG.cmd (removed once read), as the host's own
// code, which runs inside the editor's modal loops too (a message box or dialog dispatches the
// thread's timers): "close" (effEditClose), "open" (effEditOpen in the host's window),
// "closeeffect" (effEditClose, effClose), "neweffect" (a new effect from the entry, its editor
// opened), "size" (logs the editor's window's size again as CHILD). Each logs a line when done:
// CLOSED-EDITOR, OPENED-AGAIN, CLOSED-EFFECT.
//
// It is DPI aware, as hosts of today are: at a display's 192 dpi the editor is asked for its 200%.
// It agrees to the editor's audioMasterSizeWindow (logged as SIZEWINDOW width height) and resizes
// its window to it. With VELTRAN_GUI_SETTINGS in the environment (a Windows path) the editor's
// settings file lives there (APPDATA), not in the prefix's user folder.
#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "bindings/vst2/VstAbi.h"
#include "tests/support/Win32ModalWatch.h"

namespace {

constexpr UINT kWatchdogMs = 60000;
constexpr UINT kIdleMs = 20;

FILE* logFile = nullptr;
std::string stopPath, commandPath;
using Entry = AEffect*(VSTCALLBACK*)(audioMasterCallback);
Entry entry = nullptr;
AEffect* effect = nullptr;
HWND hostWindow = nullptr;
bool closing = false;

void logLine(const char* format, ...) {
  if (!logFile) return;
  va_list args;
  va_start(args, format);
  std::vfprintf(logFile, format, args);
  va_end(args);
  std::fputc('\n', logFile);
  std::fflush(logFile);
}

VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                   float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

/// The client area of the host's window becomes width x height.
void resizeHostWindow(int width, int height) {
  RECT frame{0, 0, width, height};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  SetWindowPos(hostWindow, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void logChildSize() {
  RECT client{};
  GetClientRect(GetWindow(hostWindow, GW_CHILD), &client);
  logLine("CHILD %ld %ld", client.right - client.left, client.bottom - client.top);
}

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*,
                                   float opt) {
  switch (opcode) {
    case audioMasterSizeWindow:
      logLine("SIZEWINDOW %d %d", index, static_cast<int>(value));
      if (!hostWindow || index <= 0 || value <= 0) return 0;
      resizeHostWindow(index, static_cast<int>(value));
      return 1;
    case audioMasterVersion:
      return kVstVersion;
    case audioMasterAutomate:
      logLine("AUTOMATE %d %.6f", index, static_cast<double>(opt));
      return 0;
    case audioMasterBeginEdit:
      logLine("BEGINEDIT %d", index);
      return 0;
    case audioMasterEndEdit:
      logLine("ENDEDIT %d", index);
      return 0;
    case audioMasterUpdateDisplay:
      logLine("UPDATEDISPLAY");
      return 0;
    default:
      return 0;
  }
}

/// One line of text: line breaks become '|'.
std::string flat(const char* text) {
  std::string out;
  for (const char* p = text; *p; ++p)
    if (*p != '\r') out += *p == '\n' ? '|' : *p;
  return out;
}

// Logs each dialog and message box of this thread as it is activated (the message box's text is
// its static control 0xFFFF) and as it goes.
LRESULT CALLBACK activationHook(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char className[64] = {}, caption[256] = {}, text[512] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    GetDlgItemTextA(window, 0xFFFF, text, sizeof text);
    if (std::string(className) == "#32770")
      logLine("ACTIVATE %s|%s|%s", className, caption, flat(text).c_str());
  } else if (code == HCBT_DESTROYWND) {
    HWND window = reinterpret_cast<HWND>(wParam);
    char className[64] = {}, caption[256] = {};
    GetClassNameA(window, className, sizeof className);
    GetWindowTextA(window, caption, sizeof caption);
    if (std::string(className) == "#32770") logLine("DESTROY %s|%s", className, caption);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

void closeEverything() {
  if (closing) return;
  closing = true;
  if (effect) {
    dispatch(effEditClose);
    dispatch(effClose);
  }
  effect = nullptr;
  logLine("CLOSED");
  DestroyWindow(hostWindow);
}

/// A new effect from the library's entry, set up as at the start.
bool createEffect() {
  effect = entry ? entry(hostCallback) : nullptr;
  if (!effect || effect->magic != kEffectMagic || !(effect->flags & effFlagsHasEditor)) return false;
  dispatch(effOpen);
  dispatch(effSetSampleRate, 0, 0, nullptr, 44100.0f);
  dispatch(effMainsChanged, 0, 1);
  return true;
}

/// The script's next command (the file's first word), or "" while there is none.
std::string readCommand() {
  FILE* f = std::fopen(commandPath.c_str(), "rb");
  if (!f) return {};
  char word[32] = {};
  const size_t n = std::fread(word, 1, sizeof word - 1, f);
  std::fclose(f);
  if (n == 0) return {};  // still being written
  std::remove(commandPath.c_str());
  return std::string(word, std::strcspn(word, " \r\n"));
}

void runCommand(const std::string& command) {
  if (command == "close" && effect) {
    dispatch(effEditClose);
    logLine("CLOSED-EDITOR");
  } else if (command == "open" && effect) {
    dispatch(effEditOpen, 0, 0, hostWindow);
    logLine("OPENED-AGAIN");
  } else if (command == "closeeffect" && effect) {
    dispatch(effEditClose);
    dispatch(effClose);
    effect = nullptr;
    logLine("CLOSED-EFFECT");
  } else if (command == "neweffect" && !effect) {
    if (!createEffect()) {
      logLine("ERROR no new effect");
      return;
    }
    dispatch(effEditOpen, 0, 0, hostWindow);
    logLine("OPENED-AGAIN");
  } else if (command == "size") {
    logChildSize();
  } else if (!command.empty()) {
    logLine("ERROR command %s", command.c_str());
  }
}

void CALLBACK idleTimer(HWND, UINT, UINT_PTR, DWORD) {
  if (closing) return;
  if (effect) dispatch(effEditIdle);
  runCommand(readCommand());
  if (GetFileAttributesA(stopPath.c_str()) != INVALID_FILE_ATTRIBUTES) closeEverything();
}

void CALLBACK watchdogTimer(HWND, UINT, UINT_PTR, DWORD) {
  logLine("WATCHDOG");
  ExitProcess(2);
}

DWORD WINAPI watchdogThread(LPVOID) {
  Sleep(kWatchdogMs + 5000);  // the timer's backstop, for a loop that dispatches no timers
  logLine("WATCHDOG");
  ExitProcess(2);
}

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    closeEverything();
    return 0;
  }
  if (message == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: guihost PLUGIN.dll LOG\n");
    return 1;
  }
  logFile = std::fopen(argv[2], "wb");
  // Per-monitor aware where the system has it (Windows 10 1703), else system aware (Vista).
  HMODULE user32 = GetModuleHandleA("user32.dll");
  using SetContext = BOOL(WINAPI*)(HANDLE);
  using SetAware = BOOL(WINAPI*)();
  auto setContext = reinterpret_cast<SetContext>(
      reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDpiAwarenessContext")));
  auto setAware =
      reinterpret_cast<SetAware>(reinterpret_cast<void*>(GetProcAddress(user32, "SetProcessDPIAware")));
  if (!(setContext && setContext(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(-4)))) && setAware) setAware();
  char settings[MAX_PATH] = {};
  if (GetEnvironmentVariableA("VELTRAN_GUI_SETTINGS", settings, sizeof settings) > 0) {
    CreateDirectoryA(settings, nullptr);
    SetEnvironmentVariableA("APPDATA", settings);
  }
  stopPath = std::string(argv[2]) + ".stop";
  commandPath = std::string(argv[2]) + ".cmd";
  SetTimer(nullptr, 0, kWatchdogMs, watchdogTimer);
  CreateThread(nullptr, 0, watchdogThread, nullptr, 0, nullptr);
  SetWindowsHookExA(WH_CBT, activationHook, nullptr, GetCurrentThreadId());
  win32_modal_watch::start(logLine);

  HMODULE library = LoadLibraryA(argv[1]);
  if (!library) {
    logLine("ERROR cannot load %s", argv[1]);
    return 1;
  }
  entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(GetProcAddress(library, "VSTPluginMain")));
  if (!createEffect()) {
    logLine("ERROR no effect with an editor");
    return 1;
  }

  ERect* rect = nullptr;
  dispatch(effEditGetRect, 0, 0, &rect);
  if (!rect) {
    logLine("ERROR no editor rectangle");
    return 1;
  }
  logLine("RECT %d %d %d %d", rect->left, rect->top, rect->right, rect->bottom);

  WNDCLASSA wc{};
  wc.lpfnWndProc = windowProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  wc.lpszClassName = "VeltranGuiHost";
  RegisterClassA(&wc);
  RECT frame{0, 0, rect->right - rect->left, rect->bottom - rect->top};
  AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
  // The caption names this process, so that a script finds this window among others on the screen.
  char title[64];
  std::snprintf(title, sizeof title, "Veltran GUI host %lu", GetCurrentProcessId());
  hostWindow = CreateWindowA("VeltranGuiHost", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 40, 40,
                             frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr,
                             wc.hInstance, nullptr);
  dispatch(effEditOpen, 0, 0, hostWindow);

  HWND child = GetWindow(hostWindow, GW_CHILD);
  POINT origin{0, 0};
  ClientToScreen(child, &origin);
  logLine("TITLE %s", title);
  logChildSize();
  logLine("ORIGIN %ld %ld", origin.x, origin.y);
  for (VstInt32 i = 0; i < effect->numParams; ++i)
    logLine("PARAM %d %.6f", i, static_cast<double>(effect->getParameter(effect, i)));
  SetTimer(nullptr, 0, kIdleMs, idleTimer);
  logLine("OPENED");

  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  FreeLibrary(library);
  logLine("EXIT");
  std::fclose(logFile);
  return 0;
}
