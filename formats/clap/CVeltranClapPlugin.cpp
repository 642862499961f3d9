#include "formats/clap/CVeltranClapPlugin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "editor/CHalvoEditor.h"
#include "formats/clap/ClapDescriptor.h"

namespace {

// The VST 2.4 edition is built at this rate and told the host's later; so is this one, so that the
// meters and the programs start alike.
constexpr float kConstructionRate = 44100.0f;

// Changes applied per call of the core's split-block process; a block with more is processed in
// parts, each up to the frame of the change that did not fit.
constexpr int kChangesPerSplit = 64;

// The longest block whose constant key channels are written out (a host's largest block is
// usually far shorter); a longer one's are read as the host gives them.
constexpr uint32_t kLongestConstantKey = 1u << 16;

// A state larger than this is none of ours: load refuses it without reading on.
constexpr std::size_t kLargestState = 1u << 20;

// The gain reduction's read-only parameter is told the host when it moves by this much (dB).
constexpr double kReductionStepDb = 0.01;
// The same step as a ratio of the gain left, 1 - 10^(-0.01 / 20), a little under it.
constexpr double kReductionStepRatio = 0.00115;

// The main ports, input and output each other's in-place pair; the key input, a second stereo
// input for the detector alone, is no main port and has no pair.
const clap::AudioPortInfo kMainPort = {
    0, "Main", clap::audio_port_flag::kIsMain, 2, clap::kPortStereo, 0,
};
const clap::AudioPortInfo kKeyPort = {
    1, "Sidechain", 0, 2, clap::kPortStereo, clap::kInvalidId,
};

uint32_t clapFlagsOf(const hostparams::HostParameter& p) {
  uint32_t flags = 0;
  if (p.flags & hostparams::kAutomatable) flags |= clap::param_flag::kIsAutomatable;
  if (p.flags & hostparams::kIsBypass) flags |= clap::param_flag::kIsBypass;
  if (p.flags & hostparams::kIsList) flags |= clap::param_flag::kIsEnum;
  if (p.flags & hostparams::kReadOnly) flags |= clap::param_flag::kIsReadonly;
  if (p.stepCount > 0) flags |= clap::param_flag::kIsStepped;
  return flags;
}

/// The parameter a host event addresses, or null for events of other kinds and unknown ids.
const hostparams::HostParameter* changedParameter(const clap::EventHeader* event, double& value) {
  if (event == nullptr || event->space_id != clap::kCoreEventSpaceId ||
      event->type != clap::event_type::kParamValue || event->size < sizeof(clap::EventParamValue))
    return nullptr;
  const auto* change = reinterpret_cast<const clap::EventParamValue*>(event);
  const hostparams::HostParameter* p = hostparams::byId(change->param_id);
  if (p == nullptr || p->index < 0) return nullptr;
  value = change->value;
  return p;
}

}  // namespace

const clap::Plugin* CVeltranClapPlugin::create(const clap::Host* host) {
  // A host that cannot be asked for its extensions is not one we can run under.
  if (host == nullptr || host->get_extension == nullptr) return nullptr;
  auto* plugin = new (std::nothrow) CVeltranClapPlugin(host);
  return plugin != nullptr ? &plugin->record : nullptr;
}

CVeltranClapPlugin::CVeltranClapPlugin(const clap::Host* host)
    : record{&veltranClapDescriptor(),
             this,
             initCall,
             destroyCall,
             activateCall,
             deactivateCall,
             startProcessingCall,
             stopProcessingCall,
             resetCall,
             processCall,
             extensionCall,
             onMainThreadCall},
      host(host),
      effect(*this, kConstructionRate, KeyInput::stereo) {
  effect.defineAll();
  effect.loadFactoryProgram();
}

CVeltranClapPlugin::~CVeltranClapPlugin() {
  guiDestroy();  // a host that destroys the plug-in with its editor open
}

CVeltranClapPlugin& CVeltranClapPlugin::of(const clap::Plugin* plugin) {
  return *static_cast<CVeltranClapPlugin*>(plugin->plugin_data);
}

// ---- The plug-in record --------------------------------------------------------------------------

bool CVeltranClapPlugin::init() {
  threadCheck = static_cast<const clap::HostThreadCheck*>(host->get_extension(host, clap::kExtThreadCheck));
  checkThread(true, "init");
  hostLog = static_cast<const clap::HostLog*>(host->get_extension(host, clap::kExtLog));
  hostParams = static_cast<const clap::HostParams*>(host->get_extension(host, clap::kExtParams));
  hostState = static_cast<const clap::HostState*>(host->get_extension(host, clap::kExtState));
  hostTimers = static_cast<const clap::HostTimerSupport*>(host->get_extension(host, clap::kExtTimerSupport));
  hostDescriptors =
      static_cast<const clap::HostPosixFdSupport*>(host->get_extension(host, clap::kExtPosixFdSupport));
  reporting = true;
  return true;
}

bool CVeltranClapPlugin::activate(double sampleRate, uint32_t maxFrames) {
  checkThread(true, "activate");
  if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) return false;
  // Room for a block of constant key channels, written out in process (which must not allocate).
  for (std::vector<float>& channel : constantKey)
    channel.assign(maxFrames < kLongestConstantKey ? maxFrames : kLongestConstantKey, 0.0f);
  effect.setSampleRate(static_cast<float>(sampleRate));
  // The attack and release coefficients follow the rate from a control's next change: a CLAP host
  // sets its values before it activates, so each is set again here, at the host's rate, as a
  // VST 2.4 host's values are set after its rate.
  for (int i = 0; i < kNumParameters; ++i) effect.setParameter(i, effect.getParameter(i));
  effect.resume();
  active.store(true);
  return true;
}

void CVeltranClapPlugin::deactivate() {
  checkThread(true, "deactivate");
  active.store(false);
}

bool CVeltranClapPlugin::startProcessing() {
  checkThread(false, "start_processing");
  return true;
}

void CVeltranClapPlugin::stopProcessing() {
  checkThread(false, "stop_processing");
}

void CVeltranClapPlugin::reset() {
  checkThread(false, "reset");
  effect.resume();
}

const float* const* CVeltranClapPlugin::keyOf(const clap::Process& call) {
  if (call.audio_inputs_count < 2) return nullptr;
  const clap::AudioBuffer& port = call.audio_inputs[1];
  if (port.channel_count < 2 || port.data32 == nullptr || port.data32[0] == nullptr ||
      port.data32[1] == nullptr)
    return nullptr;
  // A constant channel holds its value for the whole block; the core reads every frame, so it
  // gets the value written out (a host may have filled the first frame alone). A block longer
  // than the host promised at activate is read as it stands.
  for (int c = 0; c < 2; ++c) {
    keyChannels[c] = port.data32[c];
    if ((port.constant_mask >> c & 1u) && call.frames_count <= constantKey[c].size()) {
      std::fill(constantKey[c].begin(), constantKey[c].begin() + call.frames_count, port.data32[c][0]);
      keyChannels[c] = constantKey[c].data();
    }
  }
  return keyChannels;
}

int32_t CVeltranClapPlugin::process(const clap::Process& call) {
  checkThread(false, "process");
  const int frames = static_cast<int>(call.frames_count);
  // The key: the second input port where the host gives it with both channels, else none (an
  // External key control then listens to the main input, and the status says no key is routed).
  const float* const* key = keyOf(call);
  // One stereo port each way; a host that gives less has its outputs cleared (the core's rule
  // for a missing buffer) and its events still applied.
  const float* const* in = call.audio_inputs_count > 0 && call.audio_inputs[0].channel_count >= 2
                               ? call.audio_inputs[0].data32
                               : nullptr;
  float* const* out = call.audio_outputs_count > 0 && call.audio_outputs[0].channel_count >= 2
                          ? call.audio_outputs[0].data32
                          : nullptr;
  const float* noInputs[2] = {nullptr, nullptr};
  float* noOutputs[2] = {nullptr, nullptr};
  if (in == nullptr) in = noInputs;
  if (out == nullptr) {
    if (call.audio_outputs_count > 0 && call.audio_outputs[0].data32 != nullptr)
      CVeltranMeteredProcessor::clearOutputs(call.audio_outputs[0].data32, call.frames_count);
    out = noOutputs;
  }

  ParameterChange changes[kChangesPerSplit];
  int count = 0, done = 0;
  const uint32_t events = call.in_events != nullptr ? call.in_events->size(call.in_events) : 0;
  for (uint32_t e = 0; e < events; ++e) {
    const clap::EventHeader* event = call.in_events->get(call.in_events, e);
    double value = 0.0;
    const hostparams::HostParameter* p = changedParameter(event, value);
    if (p == nullptr) continue;
    int at = event->time < call.frames_count ? static_cast<int>(event->time) : frames;
    if (at < done) at = done;
    if (count == kChangesPerSplit) {
      processPart(in, key, out, done, at - done, changes, count);
      done = at;
      count = 0;
    }
    changes[count++] = {at - done, p->index, hostparams::positionOf(*p, value)};
  }
  processPart(in, key, out, done, frames - done, changes, count);
  deliverEvents(call.out_events);
  return clap::process_status::kContinue;
}

void CVeltranClapPlugin::processPart(const float* const* in, const float* const* key, float* const* out,
                                     int done, int frames, const ParameterChange* changes, int count) {
  const float* const partIn[2] = {in[0] ? in[0] + done : nullptr, in[1] ? in[1] + done : nullptr};
  const float* const partKey[2] = {key ? key[0] + done : nullptr, key ? key[1] + done : nullptr};
  float* const partOut[2] = {out[0] ? out[0] + done : nullptr, out[1] ? out[1] + done : nullptr};
  effect.process(partIn, key ? partKey : nullptr, partOut, frames, changes, count);
}

const void* CVeltranClapPlugin::extension(const char* id) const {
  static const clap::PluginAudioPorts kAudioPorts = {portCountCall, portInfoCall};
  static const clap::PluginParams kParams = {paramCountCall,  paramInfoCall,   paramValueCall,
                                             valueToTextCall, textToValueCall, flushCall};
  static const clap::PluginState kState = {saveCall, loadCall};
  static const clap::PluginLatency kLatency = {latencyCall};
  static const clap::PluginTail kTail = {tailCall};
  struct Offered {
    const char* id;
    const void* record;
  };
  static const Offered kOffered[] = {
      {clap::kExtAudioPorts, &kAudioPorts}, {clap::kExtParams, &kParams}, {clap::kExtState, &kState},
      {clap::kExtLatency, &kLatency},       {clap::kExtTail, &kTail},
  };
  if (id == nullptr) return nullptr;
  for (const Offered& offered : kOffered)
    if (std::strcmp(id, offered.id) == 0) return offered.record;
  return guiExtension(id);
}

// ---- params ---------------------------------------------------------------------------------------

bool CVeltranClapPlugin::parameterInfo(uint32_t index, clap::ParamInfo& info) const {
  checkThread(true, "params.get_info");
  const hostparams::HostParameter* p = hostparams::at(static_cast<int>(index));
  if (p == nullptr) return false;
  info = clap::ParamInfo{};
  info.id = p->id;
  info.flags = clapFlagsOf(*p);
  info.cookie = nullptr;
  std::snprintf(info.name, sizeof info.name, "%s", p->name);
  info.module[0] = 0;
  info.min_value = p->minimum;
  info.max_value = p->maximum;
  info.default_value = p->defaultValue;
  return true;
}

bool CVeltranClapPlugin::parameterValue(clap::Id id, double& value) const {
  checkThread(true, "params.get_value");
  if (hostparams::byId(id) == nullptr) return false;
  value = effect.getPlainValue(id);
  return true;
}

// The number, then the unit: "-30.0 dB", "3.98:1", "Peak".
bool CVeltranClapPlugin::valueToText(clap::Id id, double value, char* text, uint32_t capacity) const {
  checkThread(true, "params.value_to_text");
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (p == nullptr || text == nullptr || capacity == 0 || std::isnan(value)) return false;
  char number[32];
  if (!hostparams::toText(*p, value, number, sizeof number)) return false;
  const char* gap = p->unit[0] == 0 || p->unit[0] == ':' ? "" : " ";
  const int length = std::snprintf(text, capacity, "%s%s%s", number, gap, p->unit);
  return length >= 0 && static_cast<uint32_t>(length) < capacity;
}

bool CVeltranClapPlugin::textToValue(clap::Id id, const char* text, double& value) const {
  checkThread(true, "params.text_to_value");
  const hostparams::HostParameter* p = hostparams::byId(id);
  return p != nullptr && hostparams::fromText(*p, text, value);
}

void CVeltranClapPlugin::flush(const clap::InputEvents* in, const clap::OutputEvents* out) {
  checkThread(!active.load(), "params.flush");
  applyEvents(in);
  deliverEvents(out);
}

void CVeltranClapPlugin::applyEvents(const clap::InputEvents* in) {
  const uint32_t events = in != nullptr ? in->size(in) : 0;
  for (uint32_t e = 0; e < events; ++e) {
    double value = 0.0;
    if (const hostparams::HostParameter* p = changedParameter(in->get(in, e), value))
      effect.setPlainValue(p->id, value);
  }
}

void CVeltranClapPlugin::deliverEvents(const clap::OutputEvents* out) {
  if (out == nullptr || out->try_push == nullptr) return;
  ClapEventQueue::Entry entry;
  while (toHost.peek(entry)) {
    bool taken;
    if (entry.kind == ClapEventQueue::Kind::value) {
      clap::EventParamValue event{};
      event.header = {sizeof event, 0, clap::kCoreEventSpaceId, clap::event_type::kParamValue, 0};
      event.param_id = entry.id;
      event.note_id = -1;
      event.port_index = event.channel = event.key = -1;
      event.value = entry.value;
      taken = out->try_push(out, &event.header);
    } else {
      clap::EventParamGesture event{};
      const uint16_t type = entry.kind == ClapEventQueue::Kind::gestureBegin
                                ? clap::event_type::kParamGestureBegin
                                : clap::event_type::kParamGestureEnd;
      event.header = {sizeof event, 0, clap::kCoreEventSpaceId, type, 0};
      event.param_id = entry.id;
      taken = out->try_push(out, &event.header);
    }
    if (!taken) return;  // the host's list is full: the rest go next time
    toHost.pop();
  }
  // The logarithm only when the gain left (1 - the follower) moved by the step's ratio since the
  // value last told.
  const double remaining = 1.0 - effect.meters().gainReduction;
  if (std::fabs(remaining - reportedRemaining) < kReductionStepRatio * reportedRemaining) return;
  const double reduction = effect.gainReductionDb();
  if (std::fabs(reduction - reportedReduction) >= kReductionStepDb) {
    clap::EventParamValue event{};
    event.header = {sizeof event, 0, clap::kCoreEventSpaceId, clap::event_type::kParamValue, 0};
    event.param_id = hostparams::kGainReductionId;
    event.note_id = -1;
    event.port_index = event.channel = event.key = -1;
    event.value = reduction;
    if (out->try_push(out, &event.header)) {
      reportedReduction = reduction;
      reportedRemaining = remaining;
    }
  }
}

void CVeltranClapPlugin::queue(ClapEventQueue::Kind kind, int index, double value) {
  const hostparams::HostParameter* p = hostparams::byId(static_cast<clap::Id>(index));
  if (!reporting || p == nullptr || p->index != index) return;
  toHost.push({kind, p->id, value});
  if (hostParams != nullptr && hostParams->request_flush != nullptr) hostParams->request_flush(host);
}

// ---- state ----------------------------------------------------------------------------------------

bool CVeltranClapPlugin::saveState(const clap::OutputStream& stream) const {
  checkThread(true, "state.save");
  unsigned char bytes[staterecord::kSize];
  const std::size_t size = effect.saveState(bytes, sizeof bytes);
  std::size_t written = 0;
  while (written < size) {
    const int64_t step = stream.write(&stream, bytes + written, size - written);
    if (step <= 0) return false;
    written += static_cast<std::size_t>(step);
  }
  return size > 0;
}

bool CVeltranClapPlugin::loadState(const clap::InputStream& stream) {
  checkThread(true, "state.load");
  std::vector<unsigned char> bytes;
  unsigned char chunk[4096];
  for (;;) {
    const int64_t got = stream.read(&stream, chunk, sizeof chunk);
    if (got < 0) return false;
    if (got == 0) break;
    if (bytes.size() + static_cast<std::size_t>(got) > kLargestState) return false;
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  return effect.loadState(bytes.data(), bytes.size());
}

// ---- Threads and the log --------------------------------------------------------------------------

void CVeltranClapPlugin::checkThread(bool onMain, const char* call) const {
#if !defined(NDEBUG) || defined(VELTRAN_CLAP_THREAD_CHECKS)
  if (threadCheck == nullptr) return;
  const bool right = onMain ? threadCheck->is_main_thread(host) : threadCheck->is_audio_thread(host);
  if (right) return;
  char message[128];
  std::snprintf(message, sizeof message, "%s called off the %s thread", call, onMain ? "main" : "audio");
  log(clap::log_severity::kHostMisbehaving, message);
#else
  (void)onMain;
  (void)call;
#endif
}

void CVeltranClapPlugin::log(int32_t severity, const char* message) const {
  if (hostLog != nullptr && hostLog->log != nullptr) hostLog->log(host, severity, message);
}

// ---- The core's way to the host ------------------------------------------------------------------

void CVeltranClapPlugin::automateParameter(int index, float position) {
  effect.setParameter(index, position);
  const hostparams::HostParameter* p = hostparams::byId(static_cast<clap::Id>(index));
  if (p != nullptr) queue(ClapEventQueue::Kind::value, index, effect.getPlainValue(p->id));
}

void CVeltranClapPlugin::beginParameterEdit(int index) {
  queue(ClapEventQueue::Kind::gestureBegin, index, 0.0);
}

void CVeltranClapPlugin::endParameterEdit(int index) {
  queue(ClapEventQueue::Kind::gestureEnd, index, 0.0);
}

// The values may have moved all at once (a program, a state): the host reads them again.
void CVeltranClapPlugin::displayChanged() {
  if (reporting && hostParams != nullptr && hostParams->rescan != nullptr)
    hostParams->rescan(host, clap::param_rescan::kValues | clap::param_rescan::kText);
  if (reporting && hostState != nullptr && hostState->mark_dirty != nullptr) hostState->mark_dirty(host);
}

// Any thread: the editor only records the value; its idle moves the knob.
void CVeltranClapPlugin::showParameter(int index, float position) {
  if (CHalvoEditor* shown = editorShown.load()) shown->setParameter(index, position);
}

// ---- The ABI's calls -----------------------------------------------------------------------------

bool CLAP_CALL CVeltranClapPlugin::initCall(const clap::Plugin* plugin) {
  return of(plugin).init();
}
void CLAP_CALL CVeltranClapPlugin::destroyCall(const clap::Plugin* plugin) {
  CVeltranClapPlugin* self = &of(plugin);
  self->checkThread(true, "destroy");
  delete self;
}
bool CLAP_CALL CVeltranClapPlugin::activateCall(const clap::Plugin* plugin, double rate, uint32_t,
                                                uint32_t maxFrames) {
  return of(plugin).activate(rate, maxFrames);
}
void CLAP_CALL CVeltranClapPlugin::deactivateCall(const clap::Plugin* plugin) {
  of(plugin).deactivate();
}
bool CLAP_CALL CVeltranClapPlugin::startProcessingCall(const clap::Plugin* plugin) {
  return of(plugin).startProcessing();
}
void CLAP_CALL CVeltranClapPlugin::stopProcessingCall(const clap::Plugin* plugin) {
  of(plugin).stopProcessing();
}
void CLAP_CALL CVeltranClapPlugin::resetCall(const clap::Plugin* plugin) {
  of(plugin).reset();
}
int32_t CLAP_CALL CVeltranClapPlugin::processCall(const clap::Plugin* plugin, const clap::Process* call) {
  if (call == nullptr) return clap::process_status::kError;
  return of(plugin).process(*call);
}
const void* CLAP_CALL CVeltranClapPlugin::extensionCall(const clap::Plugin* plugin, const char* id) {
  return of(plugin).extension(id);
}
void CLAP_CALL CVeltranClapPlugin::onMainThreadCall(const clap::Plugin*) {}

uint32_t CLAP_CALL CVeltranClapPlugin::portCountCall(const clap::Plugin* plugin, bool isInput) {
  of(plugin).checkThread(true, "audio_ports.count");
  return isInput ? 2 : 1;
}
bool CLAP_CALL CVeltranClapPlugin::portInfoCall(const clap::Plugin* plugin, uint32_t index, bool isInput,
                                                clap::AudioPortInfo* info) {
  of(plugin).checkThread(true, "audio_ports.get");
  if (info == nullptr || index >= (isInput ? 2u : 1u)) return false;
  *info = index == 0 ? kMainPort : kKeyPort;  // the main input's in-place pair is the output, and back
  return true;
}
uint32_t CLAP_CALL CVeltranClapPlugin::paramCountCall(const clap::Plugin* plugin) {
  of(plugin).checkThread(true, "params.count");
  return static_cast<uint32_t>(hostparams::count());
}
bool CLAP_CALL CVeltranClapPlugin::paramInfoCall(const clap::Plugin* plugin, uint32_t index,
                                                 clap::ParamInfo* info) {
  return info != nullptr && of(plugin).parameterInfo(index, *info);
}
bool CLAP_CALL CVeltranClapPlugin::paramValueCall(const clap::Plugin* plugin, clap::Id id, double* value) {
  return value != nullptr && of(plugin).parameterValue(id, *value);
}
bool CLAP_CALL CVeltranClapPlugin::valueToTextCall(const clap::Plugin* plugin, clap::Id id, double value,
                                                   char* text, uint32_t capacity) {
  return of(plugin).valueToText(id, value, text, capacity);
}
bool CLAP_CALL CVeltranClapPlugin::textToValueCall(const clap::Plugin* plugin, clap::Id id, const char* text,
                                                   double* value) {
  return value != nullptr && of(plugin).textToValue(id, text, *value);
}
void CLAP_CALL CVeltranClapPlugin::flushCall(const clap::Plugin* plugin, const clap::InputEvents* in,
                                             const clap::OutputEvents* out) {
  of(plugin).flush(in, out);
}
bool CLAP_CALL CVeltranClapPlugin::saveCall(const clap::Plugin* plugin, const clap::OutputStream* stream) {
  return stream != nullptr && stream->write != nullptr && of(plugin).saveState(*stream);
}
bool CLAP_CALL CVeltranClapPlugin::loadCall(const clap::Plugin* plugin, const clap::InputStream* stream) {
  return stream != nullptr && stream->read != nullptr && of(plugin).loadState(*stream);
}
uint32_t CLAP_CALL CVeltranClapPlugin::latencyCall(const clap::Plugin* plugin) {
  of(plugin).checkThread(true, "latency.get");
  return 0;
}
// The compressor holds no sound past its input: the detector's window is only the level.
uint32_t CLAP_CALL CVeltranClapPlugin::tailCall(const clap::Plugin*) {
  return 0;
}
