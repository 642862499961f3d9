// The CLAP plug-in ABI as this project uses it: the entry, the plug-in factory, the descriptor, the
// plug-in and host records, the process call, events and streams. Plain C layouts, written from
// the ABI's published facts; the static_asserts at the end pin them for the three targets
// (x86_64 Linux and Windows, 32-bit Windows, where a double inside a record is 8-byte aligned).
//
// Thread rules, as each call below states them: [main] is the thread the host created the
// plug-in on, [audio] the thread that calls process (an offline host may run both on one thread),
// [any] either. "active" is between activate and deactivate, "processing" between
// start_processing and stop_processing.
#pragma once

#include <cstddef>
#include <cstdint>

// Every function of the ABI is called with the C convention (cdecl on 32-bit Windows, whatever the
// compiler's default); a module exports its entry record by name.
#if defined(_WIN32) && !defined(_WIN64)
#define CLAP_CALL __cdecl
#else
#define CLAP_CALL
#endif
#if defined(_WIN32)
#define CLAP_EXPORT __declspec(dllexport)
#else
#define CLAP_EXPORT __attribute__((visibility("default")))
#endif

namespace clap {

using Id = uint32_t;
/// "No id": an unset parameter, port or timer.
inline constexpr Id kInvalidId = UINT32_MAX;

/// Fixed text buffers inside records (bytes, the NUL included).
inline constexpr size_t kNameSize = 256;
inline constexpr size_t kPathSize = 1024;

struct Version {
  uint32_t major;
  uint32_t minor;
  uint32_t revision;
};

/// The ABI version this project is written against. A module or host of major version 1 is
/// compatible whatever its minor and revision.
inline constexpr Version kVersion = {1, 2, 2};
inline constexpr bool isCompatible(const Version& v) {
  return v.major >= 1;
}

/// The data symbol every module exports.
inline constexpr char kEntrySymbol[] = "clap_entry";

/// The module's entry record. init once per load before anything else, deinit once before unload;
/// both [main], and get_factory only between them.
struct PluginEntry {
  Version clap_version;
  bool(CLAP_CALL* init)(const char* plugin_path);
  void(CLAP_CALL* deinit)();
  const void*(CLAP_CALL* get_factory)(const char* factory_id);
};

struct PluginDescriptor {
  Version clap_version;
  const char* id;  // reverse-domain, stable for ever
  const char* name;
  const char* vendor;
  const char* url;
  const char* manual_url;
  const char* support_url;
  const char* version;
  const char* description;
  const char* const* features;  // null-terminated list; see the feature names below
};

struct Host;
struct Process;

/// One plug-in instance, owned by the module; the host frees it with destroy.
struct Plugin {
  const PluginDescriptor* desc;
  void* plugin_data;  // the plug-in's own
  /// [main] once after create, before any other call; false: the host destroys the instance.
  bool(CLAP_CALL* init)(const Plugin* plugin);
  /// [main & !active]
  void(CLAP_CALL* destroy)(const Plugin* plugin);
  /// [main & !active] the rate and the block sizes every process call keeps to.
  bool(CLAP_CALL* activate)(const Plugin* plugin, double sample_rate, uint32_t min_frames_count,
                            uint32_t max_frames_count);
  /// [main & active]
  void(CLAP_CALL* deactivate)(const Plugin* plugin);
  /// [audio & active & !processing]
  bool(CLAP_CALL* start_processing)(const Plugin* plugin);
  /// [audio & active & processing]
  void(CLAP_CALL* stop_processing)(const Plugin* plugin);
  /// [audio & active] clears buffers and envelopes, as after activate.
  void(CLAP_CALL* reset)(const Plugin* plugin);
  /// [audio & active & processing]
  int32_t(CLAP_CALL* process)(const Plugin* plugin, const Process* process);
  /// [any] an extension record of the plug-in, or null.
  const void*(CLAP_CALL* get_extension)(const Plugin* plugin, const char* id);
  /// [main] the host's answer to request_callback.
  void(CLAP_CALL* on_main_thread)(const Plugin* plugin);
};

inline constexpr char kPluginFactoryId[] = "clap.plugin-factory";

struct PluginFactory {
  /// [any]
  uint32_t(CLAP_CALL* get_plugin_count)(const PluginFactory* factory);
  /// [any] null for an index out of range.
  const PluginDescriptor*(CLAP_CALL* get_plugin_descriptor)(const PluginFactory* factory, uint32_t index);
  /// [main] null when the id is unknown or the host will not do.
  const Plugin*(CLAP_CALL* create_plugin)(const PluginFactory* factory, const Host* host,
                                          const char* plugin_id);
};

/// What the plug-in sees of its host. Lives as long as the instance.
struct Host {
  Version clap_version;
  void* host_data;  // the host's own
  const char* name;
  const char* vendor;
  const char* url;
  const char* version;
  /// [any] an extension record of the host, or null.
  const void*(CLAP_CALL* get_extension)(const Host* host, const char* extension_id);
  /// [any] deactivate and activate again at the host's convenience.
  void(CLAP_CALL* request_restart)(const Host* host);
  /// [any] activate and process when not processing.
  void(CLAP_CALL* request_process)(const Host* host);
  /// [any] call on_main_thread soon.
  void(CLAP_CALL* request_callback)(const Host* host);
};

/// Feature names of a descriptor's list (the ones this project uses or reads).
namespace feature {
inline constexpr char kInstrument[] = "instrument";
inline constexpr char kAudioEffect[] = "audio-effect";
inline constexpr char kAnalyzer[] = "analyzer";
inline constexpr char kCompressor[] = "compressor";
inline constexpr char kLimiter[] = "limiter";
inline constexpr char kMono[] = "mono";
inline constexpr char kStereo[] = "stereo";
}  // namespace feature

// ---- Events -------------------------------------------------------------------------------------

/// Every event starts with this header; size is the whole event's.
struct EventHeader {
  uint32_t size;
  uint32_t time;  // frame offset within the block, never decreasing along a list
  uint16_t space_id;
  uint16_t type;
  uint32_t flags;
};

inline constexpr uint16_t kCoreEventSpaceId = 0;

namespace event_flag {
inline constexpr uint32_t kIsLive = 1u << 0;
inline constexpr uint32_t kDontRecord = 1u << 1;
}  // namespace event_flag

/// Event types of the core space.
namespace event_type {
inline constexpr uint16_t kNoteOn = 0;
inline constexpr uint16_t kNoteOff = 1;
inline constexpr uint16_t kNoteChoke = 2;
inline constexpr uint16_t kNoteEnd = 3;
inline constexpr uint16_t kNoteExpression = 4;
inline constexpr uint16_t kParamValue = 5;
inline constexpr uint16_t kParamMod = 6;
inline constexpr uint16_t kParamGestureBegin = 7;
inline constexpr uint16_t kParamGestureEnd = 8;
inline constexpr uint16_t kTransport = 9;
inline constexpr uint16_t kMidi = 10;
inline constexpr uint16_t kMidiSysex = 11;
inline constexpr uint16_t kMidi2 = 12;
}  // namespace event_type

/// A parameter's new plain value from the frame header.time on. note_id, port_index, channel and
/// key are -1 for "all" (a global change).
struct EventParamValue {
  EventHeader header;
  Id param_id;
  void* cookie;  // the parameter info's cookie, or null
  int32_t note_id;
  int16_t port_index;
  int16_t channel;
  int16_t key;
  double value;
};

/// A modulation offset in plain units, on top of the value.
struct EventParamMod {
  EventHeader header;
  Id param_id;
  void* cookie;
  int32_t note_id;
  int16_t port_index;
  int16_t channel;
  int16_t key;
  double amount;
};

/// The user starts or stops adjusting a parameter (begin and end types share it).
struct EventParamGesture {
  EventHeader header;
  Id param_id;
};

/// Events for the plug-in, sorted by time; the list is the host's and valid for the one call.
struct InputEvents {
  void* ctx;
  uint32_t(CLAP_CALL* size)(const InputEvents* list);
  /// The event at index (0 .. size-1); the pointer is valid for the call only.
  const EventHeader*(CLAP_CALL* get)(const InputEvents* list, uint32_t index);
};

/// Where the plug-in sends events to the host; try_push copies the event and returns false
/// when the host refuses it.
struct OutputEvents {
  void* ctx;
  bool(CLAP_CALL* try_push)(const OutputEvents* list, const EventHeader* event);
};

// ---- Process ------------------------------------------------------------------------------------

/// One port's channels for a process call. The plug-in reads data32 unless the port was agreed
/// as 64-bit; constant_mask bit c set means channel c holds one value for the whole block.
struct AudioBuffer {
  float** data32;
  double** data64;
  uint32_t channel_count;
  uint32_t latency;  // frames
  uint64_t constant_mask;
};

struct EventTransport;  // the host's transport; this project passes none (null)

/// Return values of Plugin::process.
namespace process_status {
inline constexpr int32_t kError = 0;
inline constexpr int32_t kContinue = 1;
inline constexpr int32_t kContinueIfNotQuiet = 2;
inline constexpr int32_t kTail = 3;
inline constexpr int32_t kSleep = 4;
}  // namespace process_status

struct Process {
  int64_t steady_time;  // frames since activation on a steady clock, or -1
  uint32_t frames_count;
  const EventTransport* transport;  // null: free-running or offline
  const AudioBuffer* audio_inputs;
  AudioBuffer* audio_outputs;
  uint32_t audio_inputs_count;
  uint32_t audio_outputs_count;
  const InputEvents* in_events;
  const OutputEvents* out_events;
};

// ---- Streams ------------------------------------------------------------------------------------

/// Read up to size bytes: the count read, 0 at the end, -1 on an error. Either call may move fewer
/// bytes than asked: callers loop.
struct InputStream {
  void* ctx;
  int64_t(CLAP_CALL* read)(const InputStream* stream, void* buffer, uint64_t size);
};

/// Write up to size bytes: the count written, -1 on an error.
struct OutputStream {
  void* ctx;
  int64_t(CLAP_CALL* write)(const OutputStream* stream, const void* buffer, uint64_t size);
};

// ---- Layouts --------------------------------------------------------------------------------------

static_assert(sizeof(Version) == 12, "Version");
static_assert(sizeof(EventHeader) == 16 && offsetof(EventHeader, time) == 4 &&
                  offsetof(EventHeader, space_id) == 8 && offsetof(EventHeader, type) == 10 &&
                  offsetof(EventHeader, flags) == 12,
              "EventHeader");
static_assert(sizeof(EventParamGesture) == 20, "EventParamGesture");
static_assert(offsetof(EventParamMod, amount) == offsetof(EventParamValue, value) &&
                  sizeof(EventParamMod) == sizeof(EventParamValue),
              "EventParamMod mirrors EventParamValue");

#if UINTPTR_MAX == UINT64_MAX
static_assert(sizeof(PluginEntry) == 40 && offsetof(PluginEntry, init) == 16, "PluginEntry (64-bit)");
static_assert(sizeof(PluginDescriptor) == 88 && offsetof(PluginDescriptor, id) == 16 &&
                  offsetof(PluginDescriptor, features) == 80,
              "PluginDescriptor (64-bit)");
static_assert(sizeof(Plugin) == 96 && offsetof(Plugin, init) == 16 && offsetof(Plugin, process) == 72 &&
                  offsetof(Plugin, on_main_thread) == 88,
              "Plugin (64-bit)");
static_assert(sizeof(PluginFactory) == 24, "PluginFactory (64-bit)");
static_assert(sizeof(Host) == 88 && offsetof(Host, host_data) == 16 && offsetof(Host, get_extension) == 56 &&
                  offsetof(Host, request_callback) == 80,
              "Host (64-bit)");
static_assert(sizeof(EventParamValue) == 56 && offsetof(EventParamValue, param_id) == 16 &&
                  offsetof(EventParamValue, cookie) == 24 && offsetof(EventParamValue, note_id) == 32 &&
                  offsetof(EventParamValue, port_index) == 36 && offsetof(EventParamValue, channel) == 38 &&
                  offsetof(EventParamValue, key) == 40 && offsetof(EventParamValue, value) == 48,
              "EventParamValue (64-bit)");
static_assert(sizeof(InputEvents) == 24 && sizeof(OutputEvents) == 16, "event lists (64-bit)");
static_assert(sizeof(AudioBuffer) == 32 && offsetof(AudioBuffer, channel_count) == 16 &&
                  offsetof(AudioBuffer, constant_mask) == 24,
              "AudioBuffer (64-bit)");
static_assert(sizeof(Process) == 64 && offsetof(Process, frames_count) == 8 &&
                  offsetof(Process, transport) == 16 && offsetof(Process, audio_inputs_count) == 40 &&
                  offsetof(Process, in_events) == 48 && offsetof(Process, out_events) == 56,
              "Process (64-bit)");
static_assert(sizeof(InputStream) == 16 && sizeof(OutputStream) == 16, "streams (64-bit)");
#elif defined(_WIN32)
static_assert(sizeof(PluginEntry) == 24 && offsetof(PluginEntry, init) == 12, "PluginEntry (32-bit)");
static_assert(sizeof(PluginDescriptor) == 48 && offsetof(PluginDescriptor, id) == 12 &&
                  offsetof(PluginDescriptor, features) == 44,
              "PluginDescriptor (32-bit)");
static_assert(sizeof(Plugin) == 48 && offsetof(Plugin, init) == 8 && offsetof(Plugin, process) == 36 &&
                  offsetof(Plugin, on_main_thread) == 44,
              "Plugin (32-bit)");
static_assert(sizeof(PluginFactory) == 12, "PluginFactory (32-bit)");
static_assert(sizeof(Host) == 48 && offsetof(Host, host_data) == 12 && offsetof(Host, get_extension) == 32 &&
                  offsetof(Host, request_callback) == 44,
              "Host (32-bit)");
static_assert(sizeof(EventParamValue) == 48 && offsetof(EventParamValue, param_id) == 16 &&
                  offsetof(EventParamValue, cookie) == 20 && offsetof(EventParamValue, note_id) == 24 &&
                  offsetof(EventParamValue, port_index) == 28 && offsetof(EventParamValue, channel) == 30 &&
                  offsetof(EventParamValue, key) == 32 && offsetof(EventParamValue, value) == 40,
              "EventParamValue (32-bit Windows: the double 8-byte aligned)");
static_assert(sizeof(InputEvents) == 12 && sizeof(OutputEvents) == 8, "event lists (32-bit)");
static_assert(sizeof(AudioBuffer) == 24 && offsetof(AudioBuffer, channel_count) == 8 &&
                  offsetof(AudioBuffer, constant_mask) == 16,
              "AudioBuffer (32-bit)");
static_assert(sizeof(Process) == 40 && offsetof(Process, frames_count) == 8 &&
                  offsetof(Process, transport) == 12 && offsetof(Process, audio_inputs_count) == 24 &&
                  offsetof(Process, in_events) == 32 && offsetof(Process, out_events) == 36,
              "Process (32-bit)");
static_assert(sizeof(InputStream) == 8 && sizeof(OutputStream) == 8, "streams (32-bit)");
#else
#error "CLAP layouts are pinned for x86_64 and 32-bit Windows only"
#endif

}  // namespace clap
