// The CLAP extensions this project offers or asks for: each one's id, its plug-in record (what
// the host calls) and its host record (what the plug-in calls), with their constants. Layouts are
// pinned at the end as in ClapAbi.h.
#pragma once

#include "bindings/clap/ClapAbi.h"

namespace clap {

// ---- audio-ports: the plug-in's audio ports ------------------------------------------------------

inline constexpr char kExtAudioPorts[] = "clap.audio-ports";

namespace audio_port_flag {
inline constexpr uint32_t kIsMain = 1u << 0;
inline constexpr uint32_t kSupports64Bits = 1u << 1;
inline constexpr uint32_t kPrefers64Bits = 1u << 2;
inline constexpr uint32_t kRequiresCommonSampleSize = 1u << 3;
}  // namespace audio_port_flag

/// Port types (AudioPortInfo::port_type); null or another text means "channels of no layout".
inline constexpr char kPortMono[] = "mono";
inline constexpr char kPortStereo[] = "stereo";

struct AudioPortInfo {
  Id id;  // stable within the instance
  char name[kNameSize];
  uint32_t flags;
  uint32_t channel_count;
  const char* port_type;
  Id in_place_pair;  // the port on the other side that may share its buffer, or kInvalidId
};

struct PluginAudioPorts {
  /// [main] the number of input or output ports.
  uint32_t(CLAP_CALL* count)(const Plugin* plugin, bool is_input);
  /// [main] fills info; false for an index out of range.
  bool(CLAP_CALL* get)(const Plugin* plugin, uint32_t index, bool is_input, AudioPortInfo* info);
};

namespace audio_ports_rescan {
inline constexpr uint32_t kNames = 1u << 0;
inline constexpr uint32_t kFlags = 1u << 1;
inline constexpr uint32_t kChannelCount = 1u << 2;
inline constexpr uint32_t kPortType = 1u << 3;
inline constexpr uint32_t kInPlacePair = 1u << 4;
inline constexpr uint32_t kList = 1u << 5;
}  // namespace audio_ports_rescan

struct HostAudioPorts {
  /// [main]
  bool(CLAP_CALL* is_rescan_flag_supported)(const Host* host, uint32_t flag);
  /// [main] the ports changed as the flags say; all but kNames need the plug-in deactivated.
  void(CLAP_CALL* rescan)(const Host* host, uint32_t flags);
};

// ---- params: the plug-in's parameters, plain values -----------------------------------------------

inline constexpr char kExtParams[] = "clap.params";

namespace param_flag {
inline constexpr uint32_t kIsStepped = 1u << 0;  // whole numbers from min to max
inline constexpr uint32_t kIsPeriodic = 1u << 1;
inline constexpr uint32_t kIsHidden = 1u << 2;
inline constexpr uint32_t kIsReadonly = 1u << 3;
inline constexpr uint32_t kIsBypass = 1u << 4;
inline constexpr uint32_t kIsAutomatable = 1u << 5;
inline constexpr uint32_t kIsAutomatablePerNoteId = 1u << 6;
inline constexpr uint32_t kIsAutomatablePerKey = 1u << 7;
inline constexpr uint32_t kIsAutomatablePerChannel = 1u << 8;
inline constexpr uint32_t kIsAutomatablePerPort = 1u << 9;
inline constexpr uint32_t kIsModulatable = 1u << 10;
inline constexpr uint32_t kIsModulatablePerNoteId = 1u << 11;
inline constexpr uint32_t kIsModulatablePerKey = 1u << 12;
inline constexpr uint32_t kIsModulatablePerChannel = 1u << 13;
inline constexpr uint32_t kIsModulatablePerPort = 1u << 14;
inline constexpr uint32_t kRequiresProcess = 1u << 15;
inline constexpr uint32_t kIsEnum = 1u << 16;
}  // namespace param_flag

struct ParamInfo {
  Id id;  // stable for ever: sessions and automation refer to it
  uint32_t flags;
  void* cookie;  // the plug-in's, handed back in its events
  char name[kNameSize];
  char module[kPathSize];  // "group/subgroup", or empty
  double min_value;
  double max_value;
  double default_value;
};

struct PluginParams {
  /// [main]
  uint32_t(CLAP_CALL* count)(const Plugin* plugin);
  /// [main] false for an index out of range.
  bool(CLAP_CALL* get_info)(const Plugin* plugin, uint32_t param_index, ParamInfo* param_info);
  /// [main] the current plain value.
  bool(CLAP_CALL* get_value)(const Plugin* plugin, Id param_id, double* out_value);
  /// [main] the value's text, NUL-terminated within capacity.
  bool(CLAP_CALL* value_to_text)(const Plugin* plugin, Id param_id, double value, char* out_buffer,
                                 uint32_t out_buffer_capacity);
  /// [main] the plain value a text means.
  bool(CLAP_CALL* text_to_value)(const Plugin* plugin, Id param_id, const char* param_value_text,
                                 double* out_value);
  /// [active ? audio : main], never during process: applies in's events, may send its own to out.
  void(CLAP_CALL* flush)(const Plugin* plugin, const InputEvents* in, const OutputEvents* out);
};

namespace param_rescan {
inline constexpr uint32_t kValues = 1u << 0;
inline constexpr uint32_t kText = 1u << 1;
inline constexpr uint32_t kInfo = 1u << 2;
inline constexpr uint32_t kAll = 1u << 3;  // only while deactivated
}  // namespace param_rescan

namespace param_clear {
inline constexpr uint32_t kAll = 1u << 0;
inline constexpr uint32_t kAutomations = 1u << 1;
inline constexpr uint32_t kModulations = 1u << 2;
}  // namespace param_clear

struct HostParams {
  /// [main]
  void(CLAP_CALL* rescan)(const Host* host, uint32_t flags);
  /// [main]
  void(CLAP_CALL* clear)(const Host* host, Id param_id, uint32_t flags);
  /// [any] call process or flush soon: the plug-in has events for the host.
  void(CLAP_CALL* request_flush)(const Host* host);
};

// ---- state: the instance's settings as bytes ------------------------------------------------------

inline constexpr char kExtState[] = "clap.state";

struct PluginState {
  /// [main] writes the whole state to stream.
  bool(CLAP_CALL* save)(const Plugin* plugin, const OutputStream* stream);
  /// [main] reads a state that save wrote; false when it cannot be read.
  bool(CLAP_CALL* load)(const Plugin* plugin, const InputStream* stream);
};

struct HostState {
  /// [main] the state changed since it was last saved or loaded.
  void(CLAP_CALL* mark_dirty)(const Host* host);
};

// ---- latency and tail ---------------------------------------------------------------------------

inline constexpr char kExtLatency[] = "clap.latency";

struct PluginLatency {
  /// [main & active] frames the output lags the input.
  uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};

struct HostLatency {
  /// [main] the latency changed; only during activate, or after request_restart.
  void(CLAP_CALL* changed)(const Host* host);
};

inline constexpr char kExtTail[] = "clap.tail";
/// A tail of at least this many frames is endless.
inline constexpr uint32_t kInfiniteTail = INT32_MAX;

struct PluginTail {
  /// [main, audio] frames of output after the input falls silent.
  uint32_t(CLAP_CALL* get)(const Plugin* plugin);
};

struct HostTail {
  /// [audio]
  void(CLAP_CALL* changed)(const Host* host);
};

// ---- log ----------------------------------------------------------------------------------------

inline constexpr char kExtLog[] = "clap.log";

namespace log_severity {
inline constexpr int32_t kDebug = 0;
inline constexpr int32_t kInfo = 1;
inline constexpr int32_t kWarning = 2;
inline constexpr int32_t kError = 3;
inline constexpr int32_t kFatal = 4;
inline constexpr int32_t kHostMisbehaving = 5;
inline constexpr int32_t kPluginMisbehaving = 6;
}  // namespace log_severity

struct HostLog {
  /// [any] must be safe to call from the audio thread.
  void(CLAP_CALL* log)(const Host* host, int32_t severity, const char* msg);
};

// ---- gui: an editor embedded in, or floating over, the host's window --------------------------

inline constexpr char kExtGui[] = "clap.gui";

/// Window system names (Window::api).
inline constexpr char kWindowApiWin32[] = "win32";
inline constexpr char kWindowApiCocoa[] = "cocoa";
inline constexpr char kWindowApiX11[] = "x11";
inline constexpr char kWindowApiWayland[] = "wayland";

struct Window {
  const char* api;
  union {
    void* cocoa;        // NSView*
    unsigned long x11;  // an X11 Window id
    void* win32;        // HWND
    void* ptr;          // any other
  };
};

struct GuiResizeHints {
  bool can_resize_horizontally;
  bool can_resize_vertically;
  bool preserve_aspect_ratio;
  uint32_t aspect_ratio_width;
  uint32_t aspect_ratio_height;
};

/// Every call [main]. Sizes are in the window system's pixels (physical on Win32 and X11).
struct PluginGui {
  bool(CLAP_CALL* is_api_supported)(const Plugin* plugin, const char* api, bool is_floating);
  bool(CLAP_CALL* get_preferred_api)(const Plugin* plugin, const char** api, bool* is_floating);
  /// Creates the editor's resources; then set_parent (embedded) or set_transient (floating).
  bool(CLAP_CALL* create)(const Plugin* plugin, const char* api, bool is_floating);
  void(CLAP_CALL* destroy)(const Plugin* plugin);
  /// false when the plug-in does not scale itself (it then follows the system's setting).
  bool(CLAP_CALL* set_scale)(const Plugin* plugin, double scale);
  bool(CLAP_CALL* get_size)(const Plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_CALL* can_resize)(const Plugin* plugin);
  bool(CLAP_CALL* get_resize_hints)(const Plugin* plugin, GuiResizeHints* hints);
  /// Rounds a size the host proposes to one the editor can take.
  bool(CLAP_CALL* adjust_size)(const Plugin* plugin, uint32_t* width, uint32_t* height);
  bool(CLAP_CALL* set_size)(const Plugin* plugin, uint32_t width, uint32_t height);
  bool(CLAP_CALL* set_parent)(const Plugin* plugin, const Window* window);
  bool(CLAP_CALL* set_transient)(const Plugin* plugin, const Window* window);
  void(CLAP_CALL* suggest_title)(const Plugin* plugin, const char* title);
  bool(CLAP_CALL* show)(const Plugin* plugin);
  bool(CLAP_CALL* hide)(const Plugin* plugin);
};

/// Every call [main] except as noted.
struct HostGui {
  void(CLAP_CALL* resize_hints_changed)(const Host* host);
  /// [any] the host answers later with set_size, or false now.
  bool(CLAP_CALL* request_resize)(const Host* host, uint32_t width, uint32_t height);
  bool(CLAP_CALL* request_show)(const Host* host);
  bool(CLAP_CALL* request_hide)(const Host* host);
  /// The floating window was closed, or (was_destroyed) the connection to the window system lost.
  void(CLAP_CALL* closed)(const Host* host, bool was_destroyed);
};

// ---- timer-support: periodic calls on the main thread -------------------------------------------

inline constexpr char kExtTimerSupport[] = "clap.timer-support";

struct PluginTimerSupport {
  /// [main]
  void(CLAP_CALL* on_timer)(const Plugin* plugin, Id timer_id);
};

struct HostTimerSupport {
  /// [main] the host may call less often than period_ms.
  bool(CLAP_CALL* register_timer)(const Host* host, uint32_t period_ms, Id* timer_id);
  /// [main]
  bool(CLAP_CALL* unregister_timer)(const Host* host, Id timer_id);
};

// ---- posix-fd-support: the host watches the plug-in's file descriptors --------------------------

inline constexpr char kExtPosixFdSupport[] = "clap.posix-fd-support";

namespace posix_fd_flag {
inline constexpr uint32_t kRead = 1u << 0;
inline constexpr uint32_t kWrite = 1u << 1;
inline constexpr uint32_t kError = 1u << 2;
}  // namespace posix_fd_flag

struct PluginPosixFdSupport {
  /// [main] fd is ready as flags say.
  void(CLAP_CALL* on_fd)(const Plugin* plugin, int fd, uint32_t flags);
};

/// Every call [main].
struct HostPosixFdSupport {
  bool(CLAP_CALL* register_fd)(const Host* host, int fd, uint32_t flags);
  bool(CLAP_CALL* modify_fd)(const Host* host, int fd, uint32_t flags);
  bool(CLAP_CALL* unregister_fd)(const Host* host, int fd);
};

// ---- thread-check: which thread the plug-in is called on ----------------------------------------

inline constexpr char kExtThreadCheck[] = "clap.thread-check";

struct HostThreadCheck {
  /// [any]
  bool(CLAP_CALL* is_main_thread)(const Host* host);
  /// [any]
  bool(CLAP_CALL* is_audio_thread)(const Host* host);
};

// ---- Layouts --------------------------------------------------------------------------------------

static_assert(sizeof(GuiResizeHints) == 12 && offsetof(GuiResizeHints, aspect_ratio_width) == 4,
              "GuiResizeHints");

#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(AudioPortInfo) == 288 && offsetof(AudioPortInfo, flags) == 260 &&
                  offsetof(AudioPortInfo, channel_count) == 264 &&
                  offsetof(AudioPortInfo, port_type) == 272 && offsetof(AudioPortInfo, in_place_pair) == 280,
              "AudioPortInfo (64-bit)");
static_assert(sizeof(ParamInfo) == 1320 && offsetof(ParamInfo, cookie) == 8 &&
                  offsetof(ParamInfo, name) == 16 && offsetof(ParamInfo, module) == 272 &&
                  offsetof(ParamInfo, min_value) == 1296 && offsetof(ParamInfo, default_value) == 1312,
              "ParamInfo (64-bit)");
static_assert(sizeof(PluginParams) == 48 && sizeof(PluginGui) == 120 && sizeof(HostGui) == 40,
              "extension records (64-bit)");
static_assert(sizeof(Window) == 16 && offsetof(Window, x11) == 8, "Window (64-bit)");
#else
static_assert(sizeof(AudioPortInfo) == 276 && offsetof(AudioPortInfo, flags) == 260 &&
                  offsetof(AudioPortInfo, channel_count) == 264 &&
                  offsetof(AudioPortInfo, port_type) == 268 && offsetof(AudioPortInfo, in_place_pair) == 272,
              "AudioPortInfo (32-bit)");
static_assert(sizeof(ParamInfo) == 1320 && offsetof(ParamInfo, cookie) == 8 &&
                  offsetof(ParamInfo, name) == 12 && offsetof(ParamInfo, module) == 268 &&
                  offsetof(ParamInfo, min_value) == 1296 && offsetof(ParamInfo, default_value) == 1312,
              "ParamInfo (32-bit Windows: the doubles 8-byte aligned)");
static_assert(sizeof(PluginParams) == 24 && sizeof(PluginGui) == 60 && sizeof(HostGui) == 20,
              "extension records (32-bit)");
static_assert(sizeof(Window) == 8 && offsetof(Window, x11) == 4, "Window (32-bit)");
#endif

}  // namespace clap
