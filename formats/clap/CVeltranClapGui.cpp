// The CLAP plug-in's gui extension: CHalvoEditor on the effect core, embedded in the host's window
// (X11 on Linux, Win32 on Windows), at the editor's scale: one fixed size per scale, so the host
// cannot drag it to another (can_resize false, adjust_size and set_size hold to that size). Both
// window systems count in physical pixels, where CLAP lets the host's set_scale override what the
// system says: it is the editor's host scale, under the user's own Size choice. When the size
// changes (that scale, the user's choice) the editor asks the host's gui request_resize; a host that
// refuses, or has no gui extension, keeps the window at its size and the editor draws at that. On
// Linux the editor's window lives on an X connection of its own that nothing else reads, so the
// host watches that connection's descriptor (posix-fd-support) and calls a timer
// (timer-support) for the meters, and the editor does its work in those calls: no thread of ours.
// Every call is [main].
#include <cstring>

#include "editor/CHalvoEditor.h"
#include "formats/clap/CVeltranClapPlugin.h"
#include "platform/EditorDialogs.h"
#include "toolkit/CFrame.h"

namespace {

#if defined(_WIN32)
constexpr const char* kWindowApi = clap::kWindowApiWin32;
constexpr bool kNeedsHostLoop = false;  // the editor's window takes its messages in the host's loop
#else
constexpr const char* kWindowApi = clap::kWindowApiX11;
constexpr bool kNeedsHostLoop = true;
#endif

// The meters' and the knobs' pace, as a VST 2.4 host's idle calls come.
constexpr uint32_t kIdlePeriodMs = 30;

}  // namespace

const void* CVeltranClapPlugin::guiExtension(const char* id) {
  static const clap::PluginGui kGui = {
      guiApiSupportedCall, guiPreferredApiCall, guiCreateCall,       guiDestroyCall,    guiSetScaleCall,
      guiGetSizeCall,      guiCanResizeCall,    guiResizeHintsCall,  guiAdjustSizeCall, guiSetSizeCall,
      guiSetParentCall,    guiSetTransientCall, guiSuggestTitleCall, guiShowCall,       guiHideCall,
  };
  static const clap::PluginTimerSupport kTimers = {onTimerCall};
  static const clap::PluginPosixFdSupport kDescriptors = {onFdCall};
  if (!editordialogs::hasEditorWindowSystem()) return nullptr;
  if (std::strcmp(id, clap::kExtGui) == 0) return &kGui;
  if (std::strcmp(id, clap::kExtTimerSupport) == 0) return &kTimers;
  if (kNeedsHostLoop && std::strcmp(id, clap::kExtPosixFdSupport) == 0) return &kDescriptors;
  return nullptr;
}

bool CVeltranClapPlugin::guiSupports(const char* api, bool floating) const {
  return api != nullptr && !floating && std::strcmp(api, kWindowApi) == 0;
}

// A Linux host without timers or descriptor watching could not give the editor its time: refused
// here, before any window exists.
bool CVeltranClapPlugin::guiCreate(const char* api, bool floating) {
  checkThread(true, "gui.create");
  if (!guiSupports(api, floating) || (editor && editor->opened)) return false;
  if (kNeedsHostLoop && (hostTimers == nullptr || hostDescriptors == nullptr)) {
    log(clap::log_severity::kError, "the editor needs the host's timer-support and posix-fd-support");
    return false;
  }
  if (!editor) {
    editor.reset(new CHalvoEditor(nullptr, effect));
    editor->requestWindowSize = [this](int width, int height) { return requestResize(width, height); };
    editorShown.store(editor.get());
  }
  return true;
}

bool CVeltranClapPlugin::requestResize(int width, int height) {
  const auto* hostGui = static_cast<const clap::HostGui*>(host->get_extension(host, clap::kExtGui));
  if (hostGui == nullptr || hostGui->request_resize == nullptr) return false;
  // The host may call set_size with the new size before it answers.
  askedWidth = static_cast<uint32_t>(width);
  askedHeight = static_cast<uint32_t>(height);
  const bool agreed = hostGui->request_resize(host, askedWidth, askedHeight);
  askedWidth = askedHeight = 0;
  return agreed;
}

void CVeltranClapPlugin::guiDestroy() {
  if (hostTimers != nullptr && idleTimer != clap::kInvalidId) hostTimers->unregister_timer(host, idleTimer);
  idleTimer = clap::kInvalidId;
  if (hostDescriptors != nullptr && watchedDescriptor >= 0)
    hostDescriptors->unregister_fd(host, watchedDescriptor);
  watchedDescriptor = -1;
  if (editor && editor->opened) editor->close();
}

bool CVeltranClapPlugin::guiSize(uint32_t& width, uint32_t& height) const {
  if (askedWidth != 0) {  // inside request_resize: the size asked for
    width = askedWidth;
    height = askedHeight;
    return true;
  }
  ERect* rect = nullptr;
  if (!editor || !editor->getRect(&rect) || rect == nullptr) return false;
  width = static_cast<uint32_t>(rect->right - rect->left);
  height = static_cast<uint32_t>(rect->bottom - rect->top);
  return true;
}

bool CVeltranClapPlugin::guiSetParent(const clap::Window& window) {
  checkThread(true, "gui.set_parent");
  if (!editor || editor->opened || window.api == nullptr || std::strcmp(window.api, kWindowApi) != 0)
    return false;
#if defined(_WIN32)
  void* parent = window.win32;
#else
  void* parent = reinterpret_cast<void*>(static_cast<std::uintptr_t>(window.x11));
#endif
  editor->open(parent);
  CFrame* frame = editor->getFrame();
  if (frame == nullptr || frame->getSystemWindow() == nullptr) {
    editor->close();
    return false;
  }
  if (hostTimers != nullptr && !hostTimers->register_timer(host, kIdlePeriodMs, &idleTimer))
    idleTimer = clap::kInvalidId;
  const int descriptor = frame->getBackend() != nullptr ? frame->getBackend()->eventDescriptor() : -1;
  if (hostDescriptors != nullptr && descriptor >= 0 &&
      hostDescriptors->register_fd(host, descriptor,
                                   clap::posix_fd_flag::kRead | clap::posix_fd_flag::kError))
    watchedDescriptor = descriptor;
  return true;
}

void CVeltranClapPlugin::guiIdle() {
  if (editor && editor->opened) editor->idle();
}

void CVeltranClapPlugin::showProgramName() {
  if (editor && editor->opened) editor->refreshPresetName();
}

// ---- The ABI's calls -----------------------------------------------------------------------------

bool CLAP_CALL CVeltranClapPlugin::guiApiSupportedCall(const clap::Plugin* plugin, const char* api,
                                                       bool floating) {
  return of(plugin).guiSupports(api, floating);
}
bool CLAP_CALL CVeltranClapPlugin::guiPreferredApiCall(const clap::Plugin*, const char** api,
                                                       bool* floating) {
  if (api == nullptr || floating == nullptr) return false;
  *api = kWindowApi;
  *floating = false;
  return true;
}
bool CLAP_CALL CVeltranClapPlugin::guiCreateCall(const clap::Plugin* plugin, const char* api, bool floating) {
  return of(plugin).guiCreate(api, floating);
}
void CLAP_CALL CVeltranClapPlugin::guiDestroyCall(const clap::Plugin* plugin) {
  of(plugin).checkThread(true, "gui.destroy");
  of(plugin).guiDestroy();
}
// The host's scale becomes the editor's (the user's Size choice still comes first): before
// set_parent get_size answers the new size; an open window follows at the next idle, through
// request_resize.
bool CLAP_CALL CVeltranClapPlugin::guiSetScaleCall(const clap::Plugin* plugin, double scale) {
  CVeltranClapPlugin& self = of(plugin);
  self.checkThread(true, "gui.set_scale");
  if (!self.editor || !(scale > 0.0) || scale > 10.0) return false;
  self.editor->setHostScale(scale);
  return true;
}
bool CLAP_CALL CVeltranClapPlugin::guiGetSizeCall(const clap::Plugin* plugin, uint32_t* width,
                                                  uint32_t* height) {
  return width != nullptr && height != nullptr && of(plugin).guiSize(*width, *height);
}
bool CLAP_CALL CVeltranClapPlugin::guiCanResizeCall(const clap::Plugin*) {
  return false;
}
bool CLAP_CALL CVeltranClapPlugin::guiResizeHintsCall(const clap::Plugin*, clap::GuiResizeHints*) {
  return false;
}
// Any size the host proposes becomes the editor's one at its scale.
bool CLAP_CALL CVeltranClapPlugin::guiAdjustSizeCall(const clap::Plugin* plugin, uint32_t* width,
                                                     uint32_t* height) {
  return width != nullptr && height != nullptr && of(plugin).guiSize(*width, *height);
}
bool CLAP_CALL CVeltranClapPlugin::guiSetSizeCall(const clap::Plugin* plugin, uint32_t width,
                                                  uint32_t height) {
  uint32_t w = 0, h = 0;
  return of(plugin).guiSize(w, h) && w == width && h == height;
}
bool CLAP_CALL CVeltranClapPlugin::guiSetParentCall(const clap::Plugin* plugin, const clap::Window* window) {
  return window != nullptr && of(plugin).guiSetParent(*window);
}
bool CLAP_CALL CVeltranClapPlugin::guiSetTransientCall(const clap::Plugin*, const clap::Window*) {
  return false;  // embedded only
}
void CLAP_CALL CVeltranClapPlugin::guiSuggestTitleCall(const clap::Plugin*, const char*) {}
// The embedded window shows with its parent.
bool CLAP_CALL CVeltranClapPlugin::guiShowCall(const clap::Plugin* plugin) {
  return of(plugin).editor && of(plugin).editor->opened;
}
bool CLAP_CALL CVeltranClapPlugin::guiHideCall(const clap::Plugin* plugin) {
  return of(plugin).editor && of(plugin).editor->opened;
}
void CLAP_CALL CVeltranClapPlugin::onTimerCall(const clap::Plugin* plugin, clap::Id timer) {
  if (timer == of(plugin).idleTimer) of(plugin).guiIdle();
}
void CLAP_CALL CVeltranClapPlugin::onFdCall(const clap::Plugin* plugin, int fd, uint32_t) {
  if (fd == of(plugin).watchedDescriptor) of(plugin).guiIdle();
}
