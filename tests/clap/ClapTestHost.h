// A CLAP host for the tests: loads Veltran.clap through clap_entry, creates the plug-in, and
// answers thread-check, log, params and state. It records what the plug-in asks of it, and every
// host call made on a thread its rule forbids (rescan and mark_dirty are [main]; log and
// request_flush [any]). The main thread is the one that built the host; the audio thread is the
// main thread too until a test names another.
#pragma once

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bindings/clap/ClapAbi.h"
#include "bindings/clap/ClapExtensions.h"
#include "platform/DynamicLibrary.h"

// Owns one loaded module and one plug-in instance, and stands on both sides of the interface. A
// test calls open first, then drives the plug-in through the plugin, params and state pointers,
// which open fills in. Calls in the other direction arrive at the private static functions, which
// find their object through host_data and record into the public fields for the test to inspect.
// EventList and OutputList wrap the event streams handed to flush and process. VELTRAN_CLAP_FILE
// must be defined by whoever includes this.
class ClapTestHost {
public:
  ClapTestHost() : mainThread(std::this_thread::get_id()), audioThread(mainThread) {
    host.clap_version = clap::kVersion;
    // The plug-in is given the address of host, and host_data points back here, so the object must
    // stay where it was built for as long as a plug-in exists.
    host.host_data = this;
    host.name = "clap tests";
    host.vendor = "Halvo";
    host.url = "";
    host.version = "1";
    host.get_extension = &ClapTestHost::extensionOfHost;
    // These three requests are accepted and dropped. A test that expects a restart or a
    // main-thread callback has to make that call itself.
    host.request_restart = host.request_process = host.request_callback = &ClapTestHost::nothing;
  }
  // Runs before the members are destroyed, so the library is still loaded while destroy and deinit
  // execute its code.
  ~ClapTestHost() { close(); }

  /// Loads the module and creates and initialises the plug-in; false with a reason in error.
  bool open(std::string& error) {
    // The comma expression stores the reason and then yields false, so each failure leaves in one
    // statement.
    if (!library.open(VELTRAN_CLAP_FILE)) return error = library.error(), false;
    entry = static_cast<const clap::PluginEntry*>(library.symbol(clap::kEntrySymbol));
    if (entry == nullptr || !entry->init(VELTRAN_CLAP_FILE)) return error = "no entry", false;
    factory = static_cast<const clap::PluginFactory*>(entry->get_factory(clap::kPluginFactoryId));
    plugin = create(&host);
    if (plugin == nullptr || !plugin->init(plugin)) return error = "no plug-in", false;
    params = static_cast<const clap::PluginParams*>(plugin->get_extension(plugin, clap::kExtParams));
    state = static_cast<const clap::PluginState*>(plugin->get_extension(plugin, clap::kExtState));
    return params != nullptr && state != nullptr ? true : (error = "no params or state", false);
  }
  // Needs the factory that open fetched. Passing another host structure gives a further instance;
  // the caller must destroy that one, because close only knows plugin.
  const clap::Plugin* create(const clap::Host* as) const {
    return factory->create_plugin(factory, as, "com.halvo.veltran");
  }
  // The instance goes before deinit, since its code belongs to the entry. Nulling both pointers
  // makes a second call do nothing, which the destructor relies on after an explicit close.
  void close() {
    if (plugin != nullptr) plugin->destroy(plugin);
    plugin = nullptr;
    if (entry != nullptr) entry->deinit();
    entry = nullptr;
  }

  // No lock guards audioThread, so set it while no other thread can be inside the thread check.
  void setAudioThread(std::thread::id id) { audioThread = id; }

  /// Whether the host offers timer-support and posix-fd-support (it does unless told otherwise).
  bool offersEditorLoop = true;
  std::vector<clap::Id> timers;  // registered, not yet unregistered
  std::vector<int> descriptors;

  /// The gui extension's request_resize: whether the host agrees, and each request with the size
  /// the plug-in's get_size answered inside it.
  bool agreeToResize = false;
  // sizeInside holds width, then height, and stays 0, 0 if get_size writes nothing.
  struct ResizeRequest {
    uint32_t width, height, sizeInside[2];
  };
  std::vector<ResizeRequest> resizeRequests;

  double value(clap::Id id) const {
    // This value comes back when get_value leaves v unwritten, so a refused id shows up as an
    // implausible number.
    double v = -1e9;
    params->get_value(plugin, id, &v);
    return v;
  }
  std::string text(clap::Id id, double v) const {
    char buffer[256] = {};
    return params->value_to_text(plugin, id, v, buffer, sizeof buffer) ? buffer : "(none)";
  }

  clap::Host host{};
  DynamicLibrary library;
  const clap::PluginEntry* entry = nullptr;
  const clap::PluginFactory* factory = nullptr;
  const clap::Plugin* plugin = nullptr;
  const clap::PluginParams* params = nullptr;
  const clap::PluginState* state = nullptr;

  // The order matters: members are initialised as declared, and audioThread copies mainThread in
  // the constructor.
  std::thread::id mainThread, audioThread;
  // Guards wrongThreadCalls and logged, the two lists that calls from several threads may append
  // to. The counters are atomic instead.
  std::mutex lock;
  std::vector<std::string> wrongThreadCalls;  // the host calls made on a forbidden thread
  std::vector<std::string> logged;
  std::atomic<int> rescans{0}, flushRequests{0}, dirtyMarks{0};

private:
  static ClapTestHost& of(const clap::Host* h) { return *static_cast<ClapTestHost*>(h->host_data); }
  // Records a breach but does not stop the call: a rescan from a worker thread adds
  // "params.rescan" here and still raises rescans.
  void onMain(const char* call) {
    if (std::this_thread::get_id() == mainThread) return;
    std::lock_guard<std::mutex> hold(lock);
    wrongThreadCalls.push_back(call);
  }

  // The tables are static and shared by every host object, so the pointers stay valid after one is
  // gone. Each callback takes its own state from the host argument.
  static const void* CLAP_CALL extensionOf(const clap::Host*, const char* id) {
    static const clap::HostThreadCheck kThreadCheck = {isMain, isAudio};
    static const clap::HostLog kLog = {log};
    static const clap::HostParams kParams = {rescan, clear, requestFlush};
    static const clap::HostState kState = {markDirty};
    if (std::strcmp(id, clap::kExtThreadCheck) == 0) return &kThreadCheck;
    if (std::strcmp(id, clap::kExtLog) == 0) return &kLog;
    if (std::strcmp(id, clap::kExtParams) == 0) return &kParams;
    if (std::strcmp(id, clap::kExtState) == 0) return &kState;
    static const clap::HostTimerSupport kTimers = {registerTimer, unregisterTimer};
    static const clap::HostPosixFdSupport kDescriptors = {registerFd, modifyFd, unregisterFd};
    if (std::strcmp(id, clap::kExtTimerSupport) == 0) return &kTimers;
    if (std::strcmp(id, clap::kExtPosixFdSupport) == 0) return &kDescriptors;
    static const clap::HostGui kGui = {resizeHintsChanged, requestResize, requestShowOrHide,
                                       requestShowOrHide, closed};
    if (std::strcmp(id, clap::kExtGui) == 0) return &kGui;
    return nullptr;
  }
  static void CLAP_CALL resizeHintsChanged(const clap::Host*) {}
  // Calls back into the plug-in before answering, so the record shows which size the plug-in
  // reports while its own request is still pending.
  static bool CLAP_CALL requestResize(const clap::Host* h, uint32_t width, uint32_t height) {
    ClapTestHost& self = of(h);
    ResizeRequest request{width, height, {0, 0}};
    const auto* gui =
        static_cast<const clap::PluginGui*>(self.plugin->get_extension(self.plugin, clap::kExtGui));
    gui->get_size(self.plugin, &request.sizeInside[0], &request.sizeInside[1]);
    self.resizeRequests.push_back(request);
    return self.agreeToResize;
  }
  static bool CLAP_CALL requestShowOrHide(const clap::Host*) { return false; }
  static void CLAP_CALL closed(const clap::Host*, bool) {}
  // The lookup the plug-in really sees. With offersEditorLoop false, the timer and descriptor
  // extensions come back null and all others pass through to extensionOf.
  static const void* CLAP_CALL extensionOfHost(const clap::Host* h, const char* id) {
    const bool loop =
        std::strcmp(id, clap::kExtTimerSupport) == 0 || std::strcmp(id, clap::kExtPosixFdSupport) == 0;
    return loop && !of(h).offersEditorLoop ? nullptr : extensionOf(h, id);
  }
  static bool CLAP_CALL registerTimer(const clap::Host* h, uint32_t, clap::Id* id) {
    of(h).onMain("timer_support.register_timer");
    *id = static_cast<clap::Id>(100 + of(h).timers.size());
    of(h).timers.push_back(*id);
    return true;
  }
  static bool CLAP_CALL unregisterTimer(const clap::Host* h, clap::Id id) {
    of(h).onMain("timer_support.unregister_timer");
    auto& t = of(h).timers;
    // Returns straight after erase, which invalidates the iterator.
    for (auto i = t.begin(); i != t.end(); ++i)
      if (*i == id) return t.erase(i), true;
    return false;
  }
  static bool CLAP_CALL registerFd(const clap::Host* h, int fd, uint32_t) {
    of(h).onMain("posix_fd_support.register_fd");
    of(h).descriptors.push_back(fd);
    return fd >= 0;
  }
  static bool CLAP_CALL modifyFd(const clap::Host* h, int, uint32_t) {
    of(h).onMain("posix_fd_support.modify_fd");
    return true;
  }
  // Removes one entry per call, so a descriptor registered twice needs two calls. An unknown one
  // gives false.
  static bool CLAP_CALL unregisterFd(const clap::Host* h, int fd) {
    of(h).onMain("posix_fd_support.unregister_fd");
    auto& d = of(h).descriptors;
    for (auto i = d.begin(); i != d.end(); ++i)
      if (*i == fd) return d.erase(i), true;
    return false;
  }
  static void CLAP_CALL nothing(const clap::Host*) {}
  static bool CLAP_CALL isMain(const clap::Host* h) { return std::this_thread::get_id() == of(h).mainThread; }
  static bool CLAP_CALL isAudio(const clap::Host* h) {
    return std::this_thread::get_id() == of(h).audioThread;
  }
  // Takes the lock because any thread may log. The text is copied, so message need only live for
  // the call; the severity is dropped.
  static void CLAP_CALL log(const clap::Host* h, int32_t, const char* message) {
    std::lock_guard<std::mutex> hold(of(h).lock);
    of(h).logged.push_back(message);
  }
  static void CLAP_CALL rescan(const clap::Host* h, uint32_t) {
    of(h).onMain("params.rescan");
    ++of(h).rescans;
  }
  // Checked for its thread but not counted, unlike rescan.
  static void CLAP_CALL clear(const clap::Host* h, clap::Id, uint32_t) { of(h).onMain("params.clear"); }
  static void CLAP_CALL requestFlush(const clap::Host* h) { ++of(h).flushRequests; }
  static void CLAP_CALL markDirty(const clap::Host* h) {
    of(h).onMain("state.mark_dirty");
    ++of(h).dirtyMarks;
  }
};

/// A list of parameter-value events for process or flush, sorted by the test.
class EventList {
public:
  EventList() {
    // The lambdas capture nothing, as they must become plain function pointers, so ctx is their
    // only way to the events. A copied EventList would still point at the original.
    list.ctx = this;
    list.size = [](const clap::InputEvents* l) {
      return static_cast<uint32_t>(static_cast<EventList*>(l->ctx)->events.size());
    };
    list.get = [](const clap::InputEvents* l, uint32_t i) -> const clap::EventHeader* {
      // Points into the vector, so an add while the plug-in holds an event may leave it dangling.
      return &static_cast<EventList*>(l->ctx)->events[i].header;
    };
  }
  // Appends without sorting. The time is a frame offset within the block: an event at frame 1050
  // of a block starting at 1000 gets 50.
  void add(uint32_t time, clap::Id id, double value) {
    clap::EventParamValue e{};
    e.header = {sizeof e, time, clap::kCoreEventSpaceId, clap::event_type::kParamValue, 0};
    e.param_id = id;
    // In CLAP, -1 in note, port, channel and key is a wildcard, so the value applies to the whole
    // parameter.
    e.note_id = -1;
    e.port_index = e.channel = e.key = -1;
    e.value = value;
    events.push_back(e);
  }
  std::vector<clap::EventParamValue> events;
  clap::InputEvents list{};
};

/// Output events as the host receives them.
class OutputList {
public:
  OutputList() {
    list.ctx = this;
    list.try_push = [](const clap::OutputEvents* l, const clap::EventHeader* e) {
      // Keeps only the type, so nothing refers to the event after the call. The list grows until
      // the test clears it.
      static_cast<OutputList*>(l->ctx)->types.push_back(e->type);
      return true;
    };
  }
  std::vector<uint16_t> types;
  clap::OutputEvents list{};
};
