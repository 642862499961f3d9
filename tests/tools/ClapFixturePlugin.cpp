// Small stand-in CLAP modules for the host's tests, one per FIXTURE_KIND:
//   1 a stereo gain (below), 2 no clap_entry, 3 an entry whose init fails, 4 a factory with no
//   plug-in in it, 5 a plug-in whose init fails.
// The gain: one stereo port each way, "Gain" (id 7, plain 0..2, default 1) applied from each
// param-value event's frame on, and "Steps" (id 9, stepped 0..3). What the host did is kept in
// the exported record fixture_record, which a test reads by loading the module itself.
#include <cstdio>
#include <cstring>
#include <thread>

#include "bindings/clap/ClapAbi.h"
#include "bindings/clap/ClapExtensions.h"

// What the host did, for the test to read; reset by each create.
struct FixtureRecord {
  int processCalls;
  int eventsInProcess;  // param-value events over all process calls
  uint32_t lastEventTime;
  double lastEventValue;
  int flushes;
  int eventsInFlush;
  int threadRuleBroken;  // a main or audio thread call that thread-check disowned
  int otherThreadOwned;  // thread-check said yes on a thread of the fixture's own
  int noThreadCheck;     // the host offers none
};

extern "C" {
CLAP_EXPORT FixtureRecord fixture_record = {};
}

namespace {

constexpr clap::Id kGainId = 7, kStepsId = 9;

struct Gain {
  const clap::Host* host = nullptr;
  const clap::HostThreadCheck* threads = nullptr;
  double gain = 1.0, steps = 0.0;
};

Gain& state(const clap::Plugin* plugin) {
  return *static_cast<Gain*>(plugin->plugin_data);
}

void checkMain(const clap::Plugin* plugin) {
  const Gain& g = state(plugin);
  if (g.threads != nullptr && !g.threads->is_main_thread(g.host)) ++fixture_record.threadRuleBroken;
}

void checkAudio(const clap::Plugin* plugin) {
  const Gain& g = state(plugin);
  if (g.threads != nullptr && !g.threads->is_audio_thread(g.host)) ++fixture_record.threadRuleBroken;
}

void apply(Gain& g, const clap::EventHeader* header) {
  if (header->space_id != clap::kCoreEventSpaceId || header->type != clap::event_type::kParamValue) return;
  const auto* change = reinterpret_cast<const clap::EventParamValue*>(header);
  if (change->param_id == kGainId) g.gain = change->value;
  if (change->param_id == kStepsId) g.steps = change->value;
}

const char* const kFeatures[] = {clap::feature::kAudioEffect, clap::feature::kStereo, nullptr};
const clap::PluginDescriptor kDescriptor = {
    clap::kVersion, "com.halvo.test.gain", "Fixture Gain", "Halvo", "", "", "",
    "0.1",          "a test gain",         kFeatures};

bool CLAP_CALL init(const clap::Plugin* plugin) {
  Gain& g = state(plugin);
  g.threads = static_cast<const clap::HostThreadCheck*>(g.host->get_extension(g.host, clap::kExtThreadCheck));
  if (g.threads == nullptr) {
    ++fixture_record.noThreadCheck;
  } else {
    std::thread([&g] {
      if (g.threads->is_main_thread(g.host) || g.threads->is_audio_thread(g.host))
        ++fixture_record.otherThreadOwned;
    }).join();
  }
  checkMain(plugin);
  return FIXTURE_KIND != 5;
}

void CLAP_CALL destroy(const clap::Plugin* plugin) {
  checkMain(plugin);
  delete &state(plugin);
  delete plugin;
}

bool CLAP_CALL activate(const clap::Plugin* plugin, double, uint32_t, uint32_t) {
  checkMain(plugin);
  return true;
}
void CLAP_CALL deactivate(const clap::Plugin* plugin) {
  checkMain(plugin);
}
bool CLAP_CALL startProcessing(const clap::Plugin* plugin) {
  checkAudio(plugin);
  return true;
}
void CLAP_CALL stopProcessing(const clap::Plugin* plugin) {
  checkAudio(plugin);
}
void CLAP_CALL reset(const clap::Plugin*) {}

int32_t CLAP_CALL process(const clap::Plugin* plugin, const clap::Process* call) {
  checkAudio(plugin);
  Gain& g = state(plugin);
  ++fixture_record.processCalls;
  if (call->audio_inputs_count != 1 || call->audio_outputs_count != 1) return clap::process_status::kError;
  const uint32_t events = call->in_events->size(call->in_events);
  uint32_t next = 0;
  for (uint32_t f = 0; f < call->frames_count; ++f) {
    for (; next < events; ++next) {
      const clap::EventHeader* header = call->in_events->get(call->in_events, next);
      if (header->time > f) break;
      apply(g, header);
      ++fixture_record.eventsInProcess;
      fixture_record.lastEventTime = header->time;
      fixture_record.lastEventValue = reinterpret_cast<const clap::EventParamValue*>(header)->value;
    }
    for (int c = 0; c < 2; ++c)
      call->audio_outputs[0].data32[c][f] = static_cast<float>(call->audio_inputs[0].data32[c][f] * g.gain);
  }
  return clap::process_status::kContinue;
}

uint32_t CLAP_CALL portCount(const clap::Plugin*, bool) {
  return 1;
}
bool CLAP_CALL portGet(const clap::Plugin*, uint32_t index, bool isInput, clap::AudioPortInfo* info) {
  if (index != 0) return false;
  std::memset(info, 0, sizeof *info);
  info->id = 0;
  std::strcpy(info->name, isInput ? "In" : "Out");
  info->flags = clap::audio_port_flag::kIsMain;
  info->channel_count = 2;
  info->port_type = clap::kPortStereo;
  info->in_place_pair = clap::kInvalidId;
  return true;
}
const clap::PluginAudioPorts kPorts = {portCount, portGet};

uint32_t CLAP_CALL paramCount(const clap::Plugin*) {
  return 2;
}
bool CLAP_CALL paramInfo(const clap::Plugin*, uint32_t index, clap::ParamInfo* info) {
  if (index > 1) return false;
  std::memset(info, 0, sizeof *info);
  info->id = index == 0 ? kGainId : kStepsId;
  info->flags = clap::param_flag::kIsAutomatable | (index == 1 ? clap::param_flag::kIsStepped : 0);
  std::strcpy(info->name, index == 0 ? "Gain" : "Steps");
  info->min_value = 0.0;
  info->max_value = index == 0 ? 2.0 : 3.0;
  info->default_value = index == 0 ? 1.0 : 0.0;
  return true;
}
bool CLAP_CALL paramValue(const clap::Plugin* plugin, clap::Id id, double* value) {
  checkMain(plugin);
  if (id != kGainId && id != kStepsId) return false;
  *value = id == kGainId ? state(plugin).gain : state(plugin).steps;
  return true;
}
bool CLAP_CALL valueToText(const clap::Plugin*, clap::Id id, double value, char* text, uint32_t capacity) {
  if (id != kGainId && id != kStepsId) return false;
  std::snprintf(text, capacity, id == kGainId ? "x%.3f" : "step %.0f", value);
  return true;
}
bool CLAP_CALL textToValue(const clap::Plugin*, clap::Id, const char*, double*) {
  return false;
}
void CLAP_CALL flush(const clap::Plugin* plugin, const clap::InputEvents* in, const clap::OutputEvents*) {
  checkMain(plugin);  // never called active in these tests
  ++fixture_record.flushes;
  for (uint32_t i = 0; i < in->size(in); ++i) {
    apply(state(plugin), in->get(in, i));
    ++fixture_record.eventsInFlush;
  }
}
const clap::PluginParams kParams = {paramCount, paramInfo, paramValue, valueToText, textToValue, flush};

const void* CLAP_CALL getExtension(const clap::Plugin*, const char* id) {
  if (std::strcmp(id, clap::kExtAudioPorts) == 0) return &kPorts;
  if (std::strcmp(id, clap::kExtParams) == 0) return &kParams;
  return nullptr;
}

void CLAP_CALL onMainThread(const clap::Plugin*) {}

uint32_t CLAP_CALL pluginCount(const clap::PluginFactory*) {
  return FIXTURE_KIND == 4 ? 0 : 1;
}
const clap::PluginDescriptor* CLAP_CALL descriptorAt(const clap::PluginFactory*, uint32_t index) {
  return index < pluginCount(nullptr) ? &kDescriptor : nullptr;
}
const clap::Plugin* CLAP_CALL create(const clap::PluginFactory*, const clap::Host* host, const char* id) {
  if (std::strcmp(id, kDescriptor.id) != 0) return nullptr;
  std::memset(&fixture_record, 0, sizeof fixture_record);
  auto* g = new Gain;
  g->host = host;
  return new clap::Plugin{
      &kDescriptor,   g,     init,    destroy,      activate,    deactivate, startProcessing,
      stopProcessing, reset, process, getExtension, onMainThread};
}
const clap::PluginFactory kFactory = {pluginCount, descriptorAt, create};

[[maybe_unused]] bool CLAP_CALL entryInit(const char*) {
  return FIXTURE_KIND != 3;
}
[[maybe_unused]] void CLAP_CALL entryDeinit() {}
[[maybe_unused]] const void* CLAP_CALL getFactory(const char* id) {
  return std::strcmp(id, clap::kPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace

#if FIXTURE_KIND != 2
extern "C" {
CLAP_EXPORT extern const clap::PluginEntry clap_entry;
const clap::PluginEntry clap_entry = {clap::kVersion, entryInit, entryDeinit, getFactory};
}
#endif
