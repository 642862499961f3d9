// A CLAP plug-in loaded from its module through the exported clap_entry, the first plug-in of the
// module's factory, driven offline: the calling thread is both its main and its audio thread,
// and the host's thread-check says so (true on that thread, false on any other).
//
// What the host does for it: configure activates it once to learn its latency and tail; resume
// is activate and start_processing, suspend stop_processing and deactivate. A parameter change
// is a param-value event: while resumed it goes with the next process call, at frame 0; while
// suspended it is applied at once through the params flush. The host offers the log,
// thread-check, params, state, latency, tail and audio-ports extensions (no editor, timers or
// file descriptors: null for those) and takes the plug-in's output events without keeping them.
//
// The inputs are the main input port's channels (the port flagged main, else the first). The key
// is the first other input port. A port with nothing routed to it still gets its buffer in every
// process call, as the CLAP rules ask of a host (one record per port the plug-in declared, with the
// port's channel count): each channel a buffer of silence, and its bit in constant_mask set. A
// buffer of no channels would say more plainly that nothing is there, but plug-ins refuse it
// (Debian's ZamCompX2 asserts and renders silence); a silent one is safe for all. A routed key gets
// the caller's channels, unflagged.
#pragma once

#include <string>
#include <thread>
#include <vector>

#include "bindings/clap/ClapAbi.h"
#include "bindings/clap/ClapExtensions.h"
#include "platform/DynamicLibrary.h"
#include "tools/HostedPlugin.h"

class HostedClapPlugin : public HostedPlugin {
public:
  HostedClapPlugin();
  ~HostedClapPlugin() override;
  HostedClapPlugin(const HostedClapPlugin&) = delete;
  HostedClapPlugin& operator=(const HostedClapPlugin&) = delete;

  bool load(const std::string& path, std::string& error) override;
  void configure(double sampleRate, int maxBlockSize) override;
  void resume() override;
  void suspend() override;
  void process(float** inputs, float** outputs, int frames) override;
  void processWithKey(float** inputs, float** key, float** outputs, int frames) override;
  int keyChannels() const override {
    return keyPort >= 0 ? static_cast<int>(inputPorts[keyPort].channel_count) : 0;
  }
  std::string keyDescription() const override;
  bool routeKey() override;
  bool keyRouted() const override { return keyIsRouted; }

  Format format() const override { return Format::Clap; }
  int numInputs() const override {
    return mainPort >= 0 ? static_cast<int>(inputPorts[mainPort].channel_count) : 0;
  }
  int numOutputs() const override { return channelsOf(outputPorts); }
  int numParams() const override { return static_cast<int>(parameters.size()); }
  int initialDelay() const override { return static_cast<int>(latencyFrames); }

  /// The descriptor's name, vendor and description.
  std::string effectName() const override { return text(descriptor().name); }
  std::string vendorString() const override { return text(descriptor().vendor); }
  std::string productString() const override { return text(descriptor().description); }
  std::string identifier() const override { return "CLAP id " + text(descriptor().id); }

  std::string parameterName(int index) const override { return parameters[index].name; }
  /// The plug-in's value_to_text, its unit included; CLAP keeps no separate label (empty).
  std::string parameterDisplay(int index) const override;
  std::string parameterLabel(int) const override { return std::string(); }
  /// The plain value across min..max.
  float getParameter(int index) const override;
  /// min + value * (max - min), rounded to the nearest step for a stepped parameter.
  void setParameter(int index, float value) override;
  bool plainRange(int index, double& min, double& max) const override;
  void setPlainValue(int index, double value) override;

  // What info shows.
  const clap::PluginDescriptor& descriptor() const { return *plugin->desc; }
  const clap::Version& moduleVersion() const { return entry->clap_version; }
  uint32_t pluginCount() const { return modulePluginCount; }
  const std::vector<clap::AudioPortInfo>& inputs() const { return inputPorts; }
  const std::vector<clap::AudioPortInfo>& outputs() const { return outputPorts; }
  const clap::ParamInfo& parameterInfo(int index) const { return parameters[index]; }
  /// The current plain value.
  double plainValue(int index) const;
  /// The text of any plain value, or "" where the plug-in has none.
  std::string valueText(int index, double value) const;
  bool hasTail() const { return tail != nullptr; }
  uint32_t tailFrames() const { return tailLength; }
  /// Extension ids the plug-in answered of those the host asked.
  const std::vector<std::string>& extensions() const { return pluginExtensions; }

private:
  static std::string text(const char* value) { return value != nullptr ? value : ""; }
  static int channelsOf(const std::vector<clap::AudioPortInfo>& ports);
  const void* extension(const char* id);
  void readPorts();
  void processBlock(float** inputs, float** key, float** outputs, int frames);
  void readParameters();
  void activate();
  void deactivate();
  void flushPending();
  void unload();

  // The host's side of the ABI: static trampolines, each finding this instance in host_data.
  static HostedClapPlugin* self(const clap::Host* host);
  static const void* CLAP_CALL getHostExtension(const clap::Host* host, const char* id);
  static void CLAP_CALL requestRestart(const clap::Host* host);
  static void CLAP_CALL requestProcess(const clap::Host* host);
  static void CLAP_CALL requestCallback(const clap::Host* host);
  static bool CLAP_CALL isHostThread(const clap::Host* host);
  static void CLAP_CALL log(const clap::Host* host, int32_t severity, const char* message);
  static void CLAP_CALL paramsRescan(const clap::Host* host, uint32_t flags);
  static void CLAP_CALL paramsClear(const clap::Host* host, clap::Id id, uint32_t flags);
  static void CLAP_CALL nothingToDo(const clap::Host* host);
  static bool CLAP_CALL isRescanFlagSupported(const clap::Host* host, uint32_t flag);
  static void CLAP_CALL portsRescan(const clap::Host* host, uint32_t flags);
  static uint32_t CLAP_CALL eventCount(const clap::InputEvents* list);
  static const clap::EventHeader* CLAP_CALL eventAt(const clap::InputEvents* list, uint32_t index);
  static bool CLAP_CALL pushEvent(const clap::OutputEvents* list, const clap::EventHeader* event);

  DynamicLibrary library;
  const clap::PluginEntry* entry = nullptr;
  bool entryInitialised = false;
  const clap::Plugin* plugin = nullptr;
  uint32_t modulePluginCount = 0;
  clap::Host host{};
  std::thread::id hostThread;

  const clap::PluginParams* params = nullptr;
  const clap::PluginAudioPorts* audioPorts = nullptr;
  const clap::PluginLatency* latency = nullptr;
  const clap::PluginTail* tail = nullptr;
  std::vector<std::string> pluginExtensions;

  std::vector<clap::AudioPortInfo> inputPorts, outputPorts;
  std::vector<clap::AudioBuffer> inputBuffers, outputBuffers;  // one per port, for process
  int mainPort = -1, keyPort = -1;                             // indices in inputPorts, -1 for none
  bool keyIsRouted = false;
  // A block of silence, and a pointer to it for each channel of the widest input port.
  std::vector<float> silence;
  std::vector<float*> silentChannels;
  std::vector<clap::ParamInfo> parameters;
  /// Changes not yet given to the plug-in, in the order they were made.
  std::vector<clap::EventParamValue> pending;
  clap::InputEvents pendingList{};
  clap::OutputEvents discardList{};

  bool active = false;
  bool processing = false;
  bool restartRequested = false;
  bool callbackRequested = false;
  bool warnedProcessError = false;
  double currentSampleRate = 44100.0;
  int currentBlockSize = 512;
  int64_t steadyTime = 0;
  uint32_t latencyFrames = 0;
  uint32_t tailLength = 0;
};
