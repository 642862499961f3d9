// A small X11 host for the editor's window tests. It owns a top-level window with a holder window
// inside (the parent that Linux hosts hand to effEditOpen), on a Display connection of its own,
// idles the editor every 30 ms as hosts do, and logs what a driver script checks: the child
// window's place, size and parent, the host callbacks (automation, begin/end edit), and a PNG of
// what the editor drew (face mode, as a PPM), and, from a watcher thread (X11ModalWatch.h), every
// menu and dialog of the editor as it takes input and as it goes. The script steers it with a
// command file next to the log. The log and the face mode's editor are shared with the Win32 test
// host (tests/support/FaceHost.h).
//
//   x11_host LOG face            the editor's face with demo contents (toolkit/DemoFace.h) in a
//                                frame on the holder, on a bare effect
//   x11_host LOG plugin LIB.so   the plug-in, loaded through its entry point VSTPluginMain
//
// Commands (one per file): sample, audio (a loud tone from now on), close, open, reopen (open again without
// closing), destroy (destroy the holder under the open editor, without effEditClose), idleclosed (close, then
// idle), cycles N (N open/close rounds while audio runs, every fifth one ending with the holder destroyed
// under the open editor), quit.
//
// The plug-in's modal loops (its dialogs) give the host its idle (audioMasterIdle), the one time the
// host's code runs while they wait: there the host takes close, open, closeeffect (effEditClose and
// effClose) and neweffect (a new effect from the entry, its editor opened), logging CLOSED-EDITOR,
// OPENED, CLOSED-EFFECT.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dirent.h>
#include <dlfcn.h>
#include <poll.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "X11ModalWatch.h"
#include "support/FaceHost.h"

using face_host::FaceEditor;
using face_host::FaceEffect;
using face_host::hostCallback;
using face_host::logLine;

namespace {

std::string logPath;
constexpr int kHolderX = 20, kHolderY = 30;
constexpr unsigned long kGreen = 0x008000;

// Errors of the watcher's connection are forgiven (a window it follows may be gone); any other
// error reaching the host is reported, as Xlib's default handler would before ending the process.
Display* watcherConnection = nullptr;
int hostErrorHandler(Display* display, XErrorEvent* error) {
  if (display == watcherConnection) return 0;
  std::fprintf(stderr, "X Error of failed request: code %d, request %d\n", error->error_code,
               error->request_code);
  return 0;
}

struct Host {
  Display* display = nullptr;
  Window top = 0, holder = 0;
  AEffect* (*entry)(audioMasterCallback) = nullptr;
  AEffect* effect = nullptr;
  FaceEditor* faceEditor = nullptr;
  int width = 660, height = 289;  // the editor's, as effEditGetRect gives them
  bool open = false;
  std::atomic<bool> audioRunning{false};
  std::thread audio;

  VstIntPtr dispatch(VstInt32 opcode, VstIntPtr value = 0, void* ptr = nullptr) {
    return effect->dispatcher(effect, opcode, 0, value, ptr, 0.0f);
  }

  void resize(int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
    XResizeWindow(display, top, width + 2 * kHolderX, height + kHolderY + kHolderX);
    XResizeWindow(display, holder, width, height);
    XSync(display, False);
  }

  void makeHolder() {
    holder = XCreateSimpleWindow(display, top, kHolderX, kHolderY, width, height, 0, 0, kGreen);
    XMapWindow(display, holder);
    XSync(display, False);
  }

  void openEditor() {
    dispatch(effEditOpen, 0, reinterpret_cast<void*>(static_cast<std::uintptr_t>(holder)));
    open = true;
    dispatch(effEditIdle);
  }
  void closeEditor() {
    dispatch(effEditClose);
    open = false;
  }
  void destroyHolder() {
    XDestroyWindow(display, holder);
    XSync(display, False);
    holder = 0;
  }

  // The editor's window as the X server sees it: a child of the holder.
  void logWindow() {
    Window root, parent, *children = nullptr;
    unsigned count = 0;
    XQueryTree(display, holder, &root, &parent, &children, &count);
    logLine("CHILDREN %u", count);
    if (count > 0) {
      Window child = children[count - 1], childParent = 0, *grand = nullptr;
      unsigned n = 0;
      XQueryTree(display, child, &root, &childParent, &grand, &n);
      if (grand) XFree(grand);
      XWindowAttributes a;
      XGetWindowAttributes(display, child, &a);
      int x = 0, y = 0;
      Window ignored;
      XTranslateCoordinates(display, child, root, 0, 0, &x, &y, &ignored);
      logLine("PARENT %d", childParent == holder ? 1 : 0);
      logLine("SIZE %d %d %s", a.width, a.height, a.map_state == IsViewable ? "viewable" : "hidden");
      logLine("ORIGIN %d %d", x, y);
    }
    if (children) XFree(children);
    int hx = 0, hy = 0;
    Window ignored;
    XTranslateCoordinates(display, top, DefaultRootWindow(display), 0, 0, &hx, &hy, &ignored);
    logLine("HOSTORIGIN %d %d", hx, hy);
  }

  // Face mode: what the frame drew, for the script to compare with the screen.
  void writeFrame() {
    if (!faceEditor || !faceEditor->getFrame()) return;
    const CPixelBuffer& p = faceEditor->getFrame()->getPixels();
    std::vector<unsigned char> rgb(static_cast<size_t>(p.getWidth()) * p.getHeight() * 3);
    for (int y = 0; y < p.getHeight(); ++y)
      for (int x = 0; x < p.getWidth(); ++x) {
        const std::uint32_t v = p.at(x, y);
        unsigned char* o = &rgb[(static_cast<size_t>(y) * p.getWidth() + x) * 3];
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
      }
    // A binary PPM: ImageMagick reads it, and it needs no image library here.
    const std::string path = logPath + ".frame.ppm";
    if (FILE* f = std::fopen(path.c_str(), "wb")) {
      std::fprintf(f, "P6\n%d %d\n255\n", p.getWidth(), p.getHeight());
      std::fwrite(rgb.data(), 1, rgb.size(), f);
      std::fclose(f);
      logLine("FRAME %s", path.c_str());
    }
  }

  void startAudio() {
    if (audioRunning.exchange(true)) return;
    effect->dispatcher(effect, effSetSampleRate, 0, 0, nullptr, 44100.0f);
    effect->dispatcher(effect, effSetBlockSize, 0, 256, nullptr, 0.0f);
    dispatch(effMainsChanged, 1);
    audio = std::thread([this] {
      std::vector<float> in[2], out[2];
      for (auto* v : {&in[0], &in[1], &out[0], &out[1]}) v->assign(256, 0.0f);
      float* ins[2] = {in[0].data(), in[1].data()};
      float* outs[2] = {out[0].data(), out[1].data()};
      unsigned n = 0;
      while (audioRunning.load()) {
        for (int i = 0; i < 256; ++i, ++n) in[0][i] = in[1][i] = 0.8f * std::sin(0.0627f * n);
        effect->processReplacing(effect, ins, outs, 256);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    });
  }
  void stopAudio() {
    if (!audioRunning.exchange(false)) return;
    audio.join();
  }

  void idleFor(int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      drainHostEvents();
      dispatch(effEditIdle);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  static int openFiles() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
      while (readdir(d)) ++n;
      closedir(d);
    }
    return n;
  }

  void cycles(int count) {
    const int filesBefore = openFiles();
    startAudio();
    for (int i = 1; i <= count; ++i) {
      if (!open) openEditor();
      idleFor(20);
      if (i % 5 == 0) {
        destroyHolder();
        idleFor(20);  // the editor idles on with its window gone
        closeEditor();
        makeHolder();
      } else {
        closeEditor();
      }
      dispatch(effEditIdle);  // after close: must do nothing
    }
    stopAudio();
    // Every window's own X connection is closed again.
    logLine("FILES %d %d", filesBefore, openFiles());
    openEditor();
    logWindow();
    logLine("CYCLED %d", count);
  }

  void drainHostEvents() {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
    }
  }

  // A command of the script that the host runs inside the plug-in's modal loops as well; false
  // for any other.
  bool hostCommand(const std::string& line) {
    if (line == "closeeffect" && effect) {
      stopAudio();
      if (open) closeEditor();
      dispatch(effClose);
      effect = nullptr;
      logLine("CLOSED-EFFECT");
    } else if (line == "neweffect" && !effect && entry) {
      effect = entry(pluginCallback);
      if (!effect) return true;
      dispatch(effOpen);
      openEditor();
      logWindow();
      logLine("OPENED");
    } else if (line == "close" && effect) {
      closeEditor();
      logLine("CLOSED-EDITOR");
    } else if (line == "open" && effect) {
      openEditor();
      logWindow();
      logLine("OPENED");
    } else {
      return false;
    }
    return true;
  }

  /// The plug-in's host callback: the log's, and the commands of the script in audioMasterIdle.
  static VstIntPtr VSTCALLBACK pluginCallback(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                              void* ptr, float opt);

  // One command from the script; false to quit.
  bool command(const std::string& line) {
    if (hostCommand(line.substr(0, line.find_first_of(" \r\n")))) return true;
    if (!effect) return line.rfind("quit", 0) != 0;
    if (line.rfind("sample", 0) == 0) {
      writeFrame();
      logWindow();
      logLine("SAMPLED");
    } else if (line.rfind("close", 0) == 0) {
      closeEditor();
      logLine("CLOSED-EDITOR");
    } else if (line.rfind("open", 0) == 0) {
      openEditor();
      logWindow();
      logLine("OPENED");
    } else if (line.rfind("reopen", 0) == 0) {
      openEditor();
      idleFor(100);
      logWindow();
      logLine("REOPENED");
    } else if (line.rfind("destroy", 0) == 0) {
      destroyHolder();
      idleFor(200);
      closeEditor();
      makeHolder();
      logLine("DESTROYED");
    } else if (line.rfind("idleclosed", 0) == 0) {
      closeEditor();
      for (int i = 0; i < 10; ++i) dispatch(effEditIdle);
      logLine("IDLED-CLOSED");
    } else if (line.rfind("cycles", 0) == 0) {
      cycles(std::atoi(line.c_str() + 6));
    } else if (line.rfind("audio", 0) == 0) {
      startAudio();
      logLine("AUDIO");
    } else if (line.rfind("quit", 0) == 0) {
      return false;
    }
    return true;
  }
};

Host* theHost = nullptr;
std::string commandPath;

VstIntPtr VSTCALLBACK Host::pluginCallback(AEffect* e, VstInt32 opcode, VstInt32 index, VstIntPtr value,
                                           void* ptr, float opt) {
  if (opcode == audioMasterIdle && theHost) {
    // Only the commands that make sense inside a modal loop; the others wait for the host's loop.
    if (FILE* f = std::fopen(commandPath.c_str(), "rb")) {
      char word[32] = {};
      const size_t n = std::fread(word, 1, sizeof word - 1, f);
      std::fclose(f);
      const std::string line(word, std::strcspn(word, " \r\n"));
      if (n > 0 && (line == "close" || line == "open" || line == "closeeffect" || line == "neweffect")) {
        std::remove(commandPath.c_str());
        theHost->hostCommand(line);
      }
    }
    return 0;
  }
  // The editor's new size (its Size choice, a new scale): the host's window and the holder grow
  // or shrink to it, as a host that agrees does.
  if (opcode == audioMasterSizeWindow && theHost && index > 0 && value > 0) {
    logLine("SIZEWINDOW %d %d", static_cast<int>(index), static_cast<int>(value));
    theHost->resize(static_cast<int>(index), static_cast<int>(value));
    return 1;
  }
  return hostCallback(e, opcode, index, value, ptr, opt);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 1;
  logPath = argv[1];
  face_host::logFile() = std::fopen(argv[1], "wb");
  if (!face_host::logFile()) return 1;
  const std::string mode = argv[2];
  // The watcher's thread uses Xlib too.
  XInitThreads();
  XSetErrorHandler(hostErrorHandler);
  Host host;
  host.display = XOpenDisplay(nullptr);
  if (!host.display) return 77;
  x11_modal_watch::Watcher watcher(logLine);
  watcherConnection = watcher.connection();

  void* library = nullptr;
  FaceEffect* faceEffect = nullptr;
  if (mode == "face") {
    faceEffect = new FaceEffect();
    host.faceEditor = new FaceEditor(faceEffect);  // the effect owns it
    host.effect = faceEffect->getAeffect();
  } else if (mode == "plugin" && argc > 3) {
    library = dlopen(argv[3], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
      logLine("DLOPEN %s", dlerror());
      return 1;
    }
    using Entry = AEffect* (*)(audioMasterCallback);
    host.entry = reinterpret_cast<Entry>(dlsym(library, "VSTPluginMain"));
    host.effect = host.entry ? host.entry(Host::pluginCallback) : nullptr;
    if (!host.effect) return 1;
    host.dispatch(effOpen);
    logLine("FLAGS %d", static_cast<int>(host.effect->flags));
  } else {
    return 1;
  }

  ERect* rect = nullptr;
  host.dispatch(effEditGetRect, 0, &rect);
  if (rect) {
    logLine("RECT %d %d", rect->right - rect->left, rect->bottom - rect->top);
    host.width = rect->right - rect->left;
    host.height = rect->bottom - rect->top;
  }

  Display* d = host.display;
  host.top = XCreateSimpleWindow(d, DefaultRootWindow(d), 40, 40, host.width + 2 * kHolderX,
                                 host.height + kHolderY + kHolderX, 0, 0, kGreen);
  XStoreName(d, host.top, "Veltran X11 test host");
  XSelectInput(d, host.top, StructureNotifyMask | ExposureMask);
  XMapWindow(d, host.top);
  for (;;) {  // the window manager has placed and mapped the window
    XEvent event;
    XNextEvent(d, &event);
    if (event.type == MapNotify && event.xmap.window == host.top) break;
  }
  host.makeHolder();
  host.openEditor();
  host.logWindow();
  host.writeFrame();
  logLine("PAINTED");

  commandPath = logPath + ".cmd";
  theHost = &host;
  const auto watchdog = std::chrono::steady_clock::now() + std::chrono::seconds(150);
  bool running = true;
  while (running && std::chrono::steady_clock::now() < watchdog) {
    host.drainHostEvents();
    pollfd fd{ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, 30);
    if (host.open) host.dispatch(effEditIdle);
    const std::string line = face_host::readCommand(commandPath);
    if (!line.empty()) running = host.command(line);
  }
  if (host.open) host.closeEditor();  // as hosts do: the editor goes before the window it lives in
  host.stopAudio();
  XDestroyWindow(d, host.top);
  XCloseDisplay(d);
  if (faceEffect) delete faceEffect;
  if (library) {
    if (host.effect) host.dispatch(effClose);
    dlclose(library);
  }
  logLine("CLOSED");
  std::fclose(face_host::logFile());
  face_host::logFile() = nullptr;
  return running ? 2 : 0;
}
