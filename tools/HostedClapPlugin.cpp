#include "tools/HostedClapPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

constexpr char kHostName[] = "vsthost";
constexpr char kHostVendor[] = "Halvo";
constexpr char kHostUrl[] = "";
constexpr char kHostVersion[] = "1.0";

// Plug-ins write what they will into a value text; each query gets this much room.
constexpr uint32_t kTextBufferBytes = 512;

// The extensions of the plug-in's that the host looks for, for info's list.
const char* const kKnownPluginExtensions[] = {
    clap::kExtAudioPorts, clap::kExtParams, clap::kExtState,        clap::kExtLatency,
    clap::kExtTail,       clap::kExtGui,    clap::kExtTimerSupport, clap::kExtPosixFdSupport,
};

const char* severityName(int32_t severity) {
  static const char* const kNames[] = {
      "debug", "info", "warning", "error", "fatal", "host misbehaving", "plug-in misbehaving"};
  return severity >= 0 && severity < 7 ? kNames[severity] : "log";
}

}  // namespace

HostedClapPlugin::HostedClapPlugin() {
  host.clap_version = clap::kVersion;
  host.host_data = this;
  host.name = kHostName;
  host.vendor = kHostVendor;
  host.url = kHostUrl;
  host.version = kHostVersion;
  host.get_extension = &HostedClapPlugin::getHostExtension;
  host.request_restart = &HostedClapPlugin::requestRestart;
  host.request_process = &HostedClapPlugin::requestProcess;
  host.request_callback = &HostedClapPlugin::requestCallback;
  pendingList.ctx = this;
  pendingList.size = &HostedClapPlugin::eventCount;
  pendingList.get = &HostedClapPlugin::eventAt;
  discardList.ctx = this;
  discardList.try_push = &HostedClapPlugin::pushEvent;
}

HostedClapPlugin::~HostedClapPlugin() {
  unload();
}

bool HostedClapPlugin::load(const std::string& path, std::string& error) {
  unload();
  hostThread = std::this_thread::get_id();
  if (!library.open(path)) {
    error = "cannot load plug-in library '" + path + "': " + library.error();
    return false;
  }
  entry = static_cast<const clap::PluginEntry*>(library.symbol(clap::kEntrySymbol));
  if (entry == nullptr) {
    error = "'" + path + "' is not a CLAP plug-in: it exports no clap_entry";
    unload();
    return false;
  }
  if (!clap::isCompatible(entry->clap_version) || entry->init == nullptr || entry->deinit == nullptr ||
      entry->get_factory == nullptr) {
    error = "the clap_entry of '" + path + "' is of CLAP version " +
            std::to_string(entry->clap_version.major) + "." + std::to_string(entry->clap_version.minor) +
            " or incomplete";
    entry = nullptr;
    unload();
    return false;
  }
  if (!entry->init(path.c_str())) {
    error = "the CLAP module '" + path + "' refused to initialise";
    entry = nullptr;
    unload();
    return false;
  }
  entryInitialised = true;
  const auto* factory = static_cast<const clap::PluginFactory*>(entry->get_factory(clap::kPluginFactoryId));
  modulePluginCount = factory != nullptr ? factory->get_plugin_count(factory) : 0;
  const clap::PluginDescriptor* first =
      modulePluginCount > 0 ? factory->get_plugin_descriptor(factory, 0) : nullptr;
  if (first == nullptr || first->id == nullptr) {
    error = "the CLAP module '" + path + "' has no plug-in factory or no plug-in in it";
    unload();
    return false;
  }
  plugin = factory->create_plugin(factory, &host, first->id);
  if (plugin == nullptr) {
    error = "the CLAP module '" + path + "' would not create its plug-in '" + first->id + "'";
    unload();
    return false;
  }
  if (plugin->desc == nullptr || plugin->init == nullptr || plugin->destroy == nullptr ||
      plugin->activate == nullptr || plugin->process == nullptr || plugin->get_extension == nullptr) {
    // Not a record we can trust to destroy itself either.
    error = "the CLAP plug-in in '" + path + "' returned an incomplete plug-in record";
    plugin = nullptr;
    unload();
    return false;
  }
  if (!plugin->init(plugin)) {
    error = "the CLAP plug-in '" + std::string(first->id) + "' failed to initialise";
    unload();
    return false;
  }
  audioPorts = static_cast<const clap::PluginAudioPorts*>(extension(clap::kExtAudioPorts));
  params = static_cast<const clap::PluginParams*>(extension(clap::kExtParams));
  latency = static_cast<const clap::PluginLatency*>(extension(clap::kExtLatency));
  tail = static_cast<const clap::PluginTail*>(extension(clap::kExtTail));
  for (const char* id : kKnownPluginExtensions)
    if (extension(id) != nullptr) pluginExtensions.push_back(id);
  readPorts();
  readParameters();
  configure(currentSampleRate, currentBlockSize);
  return true;
}

const void* HostedClapPlugin::extension(const char* id) {
  return plugin->get_extension(plugin, id);
}

int HostedClapPlugin::channelsOf(const std::vector<clap::AudioPortInfo>& ports) {
  int channels = 0;
  for (const clap::AudioPortInfo& port : ports) channels += static_cast<int>(port.channel_count);
  return channels;
}

void HostedClapPlugin::readPorts() {
  inputPorts.clear();
  outputPorts.clear();
  // No extension: no audio ports.
  for (bool isInput : {true, false}) {
    std::vector<clap::AudioPortInfo>& ports = isInput ? inputPorts : outputPorts;
    const uint32_t count = audioPorts != nullptr ? audioPorts->count(plugin, isInput) : 0;
    for (uint32_t i = 0; i < count; ++i) {
      clap::AudioPortInfo info{};
      if (!audioPorts->get(plugin, i, isInput, &info)) continue;
      info.name[clap::kNameSize - 1] = 0;
      ports.push_back(info);
    }
  }
  mainPort = keyPort = -1;
  for (size_t p = 0; p < inputPorts.size() && mainPort < 0; ++p)
    if (inputPorts[p].flags & clap::audio_port_flag::kIsMain) mainPort = static_cast<int>(p);
  if (mainPort < 0 && !inputPorts.empty()) mainPort = 0;
  for (size_t p = 0; p < inputPorts.size() && keyPort < 0; ++p)
    if (static_cast<int>(p) != mainPort) keyPort = static_cast<int>(p);
  if (keyPort < 0) keyIsRouted = false;
  // Made here, not per block: the process call allocates nothing.
  inputBuffers.assign(inputPorts.size(), clap::AudioBuffer{});
  outputBuffers.assign(outputPorts.size(), clap::AudioBuffer{});
  uint32_t widest = 0;
  for (const clap::AudioPortInfo& port : inputPorts) widest = std::max(widest, port.channel_count);
  silentChannels.assign(widest, nullptr);
  silence.assign(static_cast<size_t>(currentBlockSize), 0.0f);
  for (float*& channel : silentChannels) channel = silence.data();
}

std::string HostedClapPlugin::keyDescription() const {
  if (keyPort < 0) return std::string();
  return "input port " + std::to_string(keyPort) + " \"" + inputPorts[keyPort].name + "\" (id " +
         std::to_string(inputPorts[keyPort].id) + ")";
}

bool HostedClapPlugin::routeKey() {
  if (keyPort < 0 || active) return false;
  keyIsRouted = true;
  return true;
}

void HostedClapPlugin::readParameters() {
  parameters.clear();
  if (params == nullptr) return;
  const uint32_t count = params->count(plugin);
  for (uint32_t i = 0; i < count; ++i) {
    clap::ParamInfo info{};
    if (!params->get_info(plugin, i, &info)) continue;
    info.name[clap::kNameSize - 1] = 0;
    info.module[clap::kPathSize - 1] = 0;
    parameters.push_back(info);
  }
}

void HostedClapPlugin::configure(double sampleRate, int maxBlockSize) {
  if (active) return;
  currentSampleRate = sampleRate;
  currentBlockSize = maxBlockSize;
  silence.assign(static_cast<size_t>(maxBlockSize), 0.0f);
  for (float*& channel : silentChannels) channel = silence.data();
  // Latency is asked while active, and may change at each activation: a host learns it so.
  if (latency == nullptr && tail == nullptr) return;
  activate();
  if (active) {
    if (latency != nullptr) latencyFrames = latency->get(plugin);
    if (tail != nullptr) tailLength = tail->get(plugin);
    deactivate();
  }
}

void HostedClapPlugin::activate() {
  if (active) return;
  active = plugin->activate(plugin, currentSampleRate, 1, static_cast<uint32_t>(currentBlockSize));
  if (!active) std::fprintf(stderr, "vsthost: warning: the CLAP plug-in refused to activate\n");
  steadyTime = 0;
}

void HostedClapPlugin::deactivate() {
  if (!active) return;
  plugin->deactivate(plugin);
  active = false;
}

void HostedClapPlugin::resume() {
  if (processing) return;
  activate();
  if (!active) return;
  if (latency != nullptr) latencyFrames = latency->get(plugin);
  processing = plugin->start_processing == nullptr || plugin->start_processing(plugin);
}

void HostedClapPlugin::suspend() {
  if (processing && plugin->stop_processing != nullptr) plugin->stop_processing(plugin);
  processing = false;
  deactivate();
  flushPending();
}

void HostedClapPlugin::process(float** inputs, float** outputs, int frames) {
  processBlock(inputs, nullptr, outputs, frames);
}

void HostedClapPlugin::processWithKey(float** inputs, float** key, float** outputs, int frames) {
  processBlock(inputs, key, outputs, frames);
}

void HostedClapPlugin::processBlock(float** inputs, float** key, float** outputs, int frames) {
  if (restartRequested && processing) {
    restartRequested = false;
    suspend();
    resume();
  }
  if (!processing) {
    // Refused to activate or start: silence, as a host plays a plug-in it cannot run.
    for (int c = 0; c < numOutputs(); ++c) std::memset(outputs[c], 0, sizeof(float) * frames);
    return;
  }
  // The main port takes the caller's inputs, a routed key the key channels; every other port
  // silence, flagged constant.
  for (size_t p = 0; p < inputPorts.size(); ++p) {
    const uint32_t count = inputPorts[p].channel_count;
    const bool fed =
        static_cast<int>(p) == mainPort || (static_cast<int>(p) == keyPort && keyIsRouted && key);
    const uint64_t constant = count >= 64 ? ~uint64_t(0) : (uint64_t(1) << count) - 1;
    float** data = static_cast<int>(p) == mainPort ? inputs : fed ? key : silentChannels.data();
    inputBuffers[p] = clap::AudioBuffer{data, nullptr, count, 0, fed ? 0 : constant};
  }
  int channel = 0;
  for (size_t p = 0; p < outputPorts.size(); ++p) {
    outputBuffers[p] = clap::AudioBuffer{outputs + channel, nullptr, outputPorts[p].channel_count, 0, 0};
    channel += static_cast<int>(outputPorts[p].channel_count);
  }
  clap::Process call{};
  call.steady_time = steadyTime;
  call.frames_count = static_cast<uint32_t>(frames);
  call.transport = nullptr;
  call.audio_inputs = inputBuffers.data();
  call.audio_outputs = outputBuffers.data();
  call.audio_inputs_count = static_cast<uint32_t>(inputBuffers.size());
  call.audio_outputs_count = static_cast<uint32_t>(outputBuffers.size());
  call.in_events = &pendingList;
  call.out_events = &discardList;
  const int32_t status = plugin->process(plugin, &call);
  pending.clear();
  steadyTime += frames;
  if (status == clap::process_status::kError && !warnedProcessError) {
    std::fprintf(stderr, "vsthost: warning: the CLAP plug-in's process reported an error\n");
    warnedProcessError = true;
  }
  if (callbackRequested && plugin->on_main_thread != nullptr) {
    callbackRequested = false;
    plugin->on_main_thread(plugin);
  }
}

void HostedClapPlugin::flushPending() {
  if (pending.empty() || params == nullptr || params->flush == nullptr) return;
  params->flush(plugin, &pendingList, &discardList);
  pending.clear();
}

double HostedClapPlugin::plainValue(int index) const {
  const clap::ParamInfo& info = parameters[index];
  for (auto change = pending.rbegin(); change != pending.rend(); ++change)
    if (change->param_id == info.id) return change->value;
  double value = info.default_value;
  if (params != nullptr && !params->get_value(plugin, info.id, &value)) value = info.default_value;
  return value;
}

std::string HostedClapPlugin::valueText(int index, double value) const {
  if (params == nullptr || params->value_to_text == nullptr) return std::string();
  std::vector<char> buffer(kTextBufferBytes, 0);
  if (!params->value_to_text(plugin, parameters[index].id, value, buffer.data(), kTextBufferBytes))
    return std::string();
  buffer.back() = 0;
  return buffer.data();
}

std::string HostedClapPlugin::parameterDisplay(int index) const {
  return valueText(index, plainValue(index));
}

float HostedClapPlugin::getParameter(int index) const {
  const clap::ParamInfo& info = parameters[index];
  const double span = info.max_value - info.min_value;
  if (!(span > 0.0)) return 0.0f;
  return static_cast<float>(std::clamp((plainValue(index) - info.min_value) / span, 0.0, 1.0));
}

void HostedClapPlugin::setParameter(int index, float value) {
  const clap::ParamInfo& info = parameters[index];
  double plain =
      info.min_value + std::clamp(static_cast<double>(value), 0.0, 1.0) * (info.max_value - info.min_value);
  if (info.flags & clap::param_flag::kIsStepped) plain = std::round(plain);
  setPlainValue(index, plain);
}

bool HostedClapPlugin::plainRange(int index, double& min, double& max) const {
  min = parameters[index].min_value;
  max = parameters[index].max_value;
  return true;
}

void HostedClapPlugin::setPlainValue(int index, double value) {
  const clap::ParamInfo& info = parameters[index];
  clap::EventParamValue change{};
  change.header.size = sizeof change;
  change.header.time = 0;
  change.header.space_id = clap::kCoreEventSpaceId;
  change.header.type = clap::event_type::kParamValue;
  change.header.flags = 0;
  change.param_id = info.id;
  change.cookie = info.cookie;
  change.note_id = -1;
  change.port_index = -1;
  change.channel = -1;
  change.key = -1;
  change.value = std::clamp(value, info.min_value, info.max_value);
  pending.push_back(change);
  // Suspended: no process call will carry it, so the flush does, now.
  if (!active) flushPending();
}

void HostedClapPlugin::unload() {
  if (plugin != nullptr) {
    suspend();
    plugin->destroy(plugin);
    plugin = nullptr;
  }
  if (entry != nullptr && entryInitialised) entry->deinit();
  entry = nullptr;
  entryInitialised = false;
  params = nullptr;
  audioPorts = nullptr;
  latency = nullptr;
  tail = nullptr;
  pluginExtensions.clear();
  inputPorts.clear();
  outputPorts.clear();
  inputBuffers.clear();
  outputBuffers.clear();
  mainPort = keyPort = -1;
  keyIsRouted = false;
  parameters.clear();
  pending.clear();
  latencyFrames = tailLength = 0;
  modulePluginCount = 0;
  library.close();
}

// ---- The host's side ------------------------------------------------------------------------------

HostedClapPlugin* HostedClapPlugin::self(const clap::Host* host) {
  return host != nullptr ? static_cast<HostedClapPlugin*>(host->host_data) : nullptr;
}

const void* CLAP_CALL HostedClapPlugin::getHostExtension(const clap::Host*, const char* id) {
  static const clap::HostLog kLog = {&HostedClapPlugin::log};
  static const clap::HostThreadCheck kThreadCheck = {&HostedClapPlugin::isHostThread,
                                                     &HostedClapPlugin::isHostThread};
  static const clap::HostParams kParams = {&HostedClapPlugin::paramsRescan, &HostedClapPlugin::paramsClear,
                                           &HostedClapPlugin::nothingToDo};
  static const clap::HostState kState = {&HostedClapPlugin::nothingToDo};
  static const clap::HostLatency kLatency = {&HostedClapPlugin::nothingToDo};
  static const clap::HostTail kTail = {&HostedClapPlugin::nothingToDo};
  static const clap::HostAudioPorts kAudioPorts = {&HostedClapPlugin::isRescanFlagSupported,
                                                   &HostedClapPlugin::portsRescan};
  struct Offered {
    const char* id;
    const void* record;
  };
  static const Offered kOffered[] = {
      {clap::kExtLog, &kLog},
      {clap::kExtThreadCheck, &kThreadCheck},
      {clap::kExtParams, &kParams},
      {clap::kExtState, &kState},
      {clap::kExtLatency, &kLatency},
      {clap::kExtTail, &kTail},
      {clap::kExtAudioPorts, &kAudioPorts},
  };
  if (id == nullptr) return nullptr;
  for (const Offered& offered : kOffered)
    if (std::strcmp(id, offered.id) == 0) return offered.record;
  return nullptr;
}

void CLAP_CALL HostedClapPlugin::requestRestart(const clap::Host* host) {
  if (HostedClapPlugin* hosted = self(host)) hosted->restartRequested = true;
}

// An offline host calls process whenever it has audio, asked or not.
void CLAP_CALL HostedClapPlugin::requestProcess(const clap::Host*) {}

void CLAP_CALL HostedClapPlugin::requestCallback(const clap::Host* host) {
  if (HostedClapPlugin* hosted = self(host)) hosted->callbackRequested = true;
}

// One thread is main and audio thread alike: the one that loaded the plug-in.
bool CLAP_CALL HostedClapPlugin::isHostThread(const clap::Host* host) {
  const HostedClapPlugin* hosted = self(host);
  return hosted != nullptr && std::this_thread::get_id() == hosted->hostThread;
}

void CLAP_CALL HostedClapPlugin::log(const clap::Host*, int32_t severity, const char* message) {
  if (severity < clap::log_severity::kWarning) return;
  std::fprintf(stderr, "vsthost: plug-in %s: %s\n", severityName(severity),
               message != nullptr ? message : "");
}

void CLAP_CALL HostedClapPlugin::paramsRescan(const clap::Host* host, uint32_t flags) {
  HostedClapPlugin* hosted = self(host);
  if (hosted != nullptr && (flags & (clap::param_rescan::kInfo | clap::param_rescan::kAll)))
    hosted->readParameters();
}

void CLAP_CALL HostedClapPlugin::paramsClear(const clap::Host*, clap::Id, uint32_t) {}

void CLAP_CALL HostedClapPlugin::nothingToDo(const clap::Host*) {}

bool CLAP_CALL HostedClapPlugin::isRescanFlagSupported(const clap::Host*, uint32_t flag) {
  return flag != 0 &&
         (flag & ~(clap::audio_ports_rescan::kNames | clap::audio_ports_rescan::kFlags |
                   clap::audio_ports_rescan::kChannelCount | clap::audio_ports_rescan::kPortType |
                   clap::audio_ports_rescan::kInPlacePair | clap::audio_ports_rescan::kList)) == 0;
}

void CLAP_CALL HostedClapPlugin::portsRescan(const clap::Host* host, uint32_t) {
  HostedClapPlugin* hosted = self(host);
  if (hosted != nullptr && !hosted->active) hosted->readPorts();
}

uint32_t CLAP_CALL HostedClapPlugin::eventCount(const clap::InputEvents* list) {
  return static_cast<uint32_t>(static_cast<HostedClapPlugin*>(list->ctx)->pending.size());
}

const clap::EventHeader* CLAP_CALL HostedClapPlugin::eventAt(const clap::InputEvents* list, uint32_t index) {
  const std::vector<clap::EventParamValue>& events = static_cast<HostedClapPlugin*>(list->ctx)->pending;
  return index < events.size() ? &events[index].header : nullptr;
}

bool CLAP_CALL HostedClapPlugin::pushEvent(const clap::OutputEvents*, const clap::EventHeader*) {
  return true;
}
