// A minimal host for the Win32 window test: it owns a top-level window, opens an effect's editor
// (the demo face) inside it through the dispatcher, idles it on a timer as hosts do, and logs to
// the file named on its command line what a driver script needs: where the child window is on
// the screen, sample pixels of the frame buffer, the controls' reports, the host callbacks and the
// wheel that reaches the host's own window.
// The script steers it with a command file next to the log: "sample", "capture" (the host's window
// takes the mouse capture, so that wine addresses the wheel to it rather than to the window under
// the pointer, as Windows addresses it to the focus window), "release" or "quit".
#include <windows.h>

#include <cstdio>
#include <string>

#include "support/FaceHost.h"
#include "support/Win32ModalWatch.h"

using face_host::FaceEditor;
using face_host::FaceEffect;
using face_host::logLine;

namespace {

std::string commandPath;
constexpr UINT_PTR kIdleTimer = 1, kWatchdogTimer = 2;
constexpr int kChildX = 20, kChildY = 30;  // the child's place in the host's client area

// Points of the face worth comparing with the screen: the threshold knob, the needle, the preset
// name box, the status line.
const POINT kSamples[] = {{263, 80},  {250, 100}, {280, 120}, {263, 90},
                          {110, 150}, {250, 14},  {500, 15},  {30, 270}};

FaceEffect* effect = nullptr;
FaceEditor* editor = nullptr;
HWND child = nullptr;

void logSamples() {
  const CPixelBuffer& pixels = editor->getFrame()->getPixels();
  for (const POINT& p : kSamples) logLine("SAMPLE %ld %ld %06X", p.x, p.y, pixels.at(p.x, p.y) & 0xFFFFFFu);
  logLine("SAMPLED");
}

void dispatch(VstInt32 opcode, void* ptr = nullptr) {
  AEffect* e = effect->getAeffect();
  e->dispatcher(e, opcode, 0, 0, ptr, 0.0f);
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_TIMER:
      if (wParam == kWatchdogTimer) ExitProcess(2);
      dispatch(effEditIdle);
      {
        const std::string word = face_host::readCommand(commandPath);
        if (word.rfind("sample", 0) == 0) logSamples();
        if (word.rfind("capture", 0) == 0) {
          SetCapture(window);
          logLine("CAPTURED %d", GetCapture() == window ? 1 : 0);
        }
        if (word.rfind("release", 0) == 0) {
          ReleaseCapture();
          logLine("RELEASED");
        }
        if (word.rfind("quit", 0) == 0) {
          dispatch(effEditClose);  // as hosts do: the editor goes before the window it lives in
          DestroyWindow(window);
        }
      }
      return 0;
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(window, &r);
      HBRUSH green = CreateSolidBrush(RGB(0, 128, 0));
      FillRect(reinterpret_cast<HDC>(wParam), &r, green);
      DeleteObject(green);
      return 1;
    }
    case WM_MOUSEWHEEL:
      // The wheel that the editor left to the host (or that never reached it).
      logLine("HOST WHEEL %d", GET_WHEEL_DELTA_WPARAM(wParam));
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  face_host::logFile() = std::fopen(argv[1], "wb");
  if (!face_host::logFile()) return 1;
  win32_modal_watch::start(logLine);
  commandPath = std::string(argv[1]) + ".cmd";

  WNDCLASSA wc{};
  wc.lpfnWndProc = hostProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));
  wc.lpszClassName = "VeltranTestHost";
  RegisterClassA(&wc);
  RECT frameRect{0, 0, 660 + 2 * kChildX, 289 + kChildY + kChildX};
  AdjustWindowRect(&frameRect, WS_OVERLAPPEDWINDOW, FALSE);
  HWND host = CreateWindowA("VeltranTestHost", "Veltran toolkit host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                            40, 40, frameRect.right - frameRect.left, frameRect.bottom - frameRect.top,
                            nullptr, nullptr, wc.hInstance, nullptr);
  // Hosts hand the editor a window of their own; this one sits at an offset in the client area.
  HWND holder = CreateWindowA("STATIC", "", WS_CHILD | WS_VISIBLE, kChildX, kChildY, 660, 289, host, nullptr,
                              wc.hInstance, nullptr);
  ShowWindow(host, SW_SHOWNORMAL);
  UpdateWindow(host);

  effect = new FaceEffect();
  editor = new FaceEditor(effect);
  dispatch(effEditOpen, holder);
  child = static_cast<HWND>(editor->getFrame()->getSystemWindow());
  dispatch(effEditIdle);
  POINT hostOrigin{0, 0}, childOrigin{0, 0};
  ClientToScreen(host, &hostOrigin);
  ClientToScreen(child, &childOrigin);
  RECT hostClient;
  GetClientRect(host, &hostClient);
  logLine("HOSTORIGIN %ld %ld %ld %ld", hostOrigin.x, hostOrigin.y, hostClient.right, hostClient.bottom);
  logLine("ORIGIN %ld %ld", childOrigin.x, childOrigin.y);
  logLine("PARENT %d", GetParent(child) == holder ? 1 : 0);
  logSamples();
  logLine("PAINTED");

  SetTimer(host, kIdleTimer, 30, nullptr);
  SetTimer(host, kWatchdogTimer, 60000, nullptr);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  delete effect;
  logLine("CLOSED");
  std::fclose(face_host::logFile());
  face_host::logFile() = nullptr;
  return 0;
}
