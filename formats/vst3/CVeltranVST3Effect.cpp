#include "formats/vst3/CVeltranVST3Effect.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "bindings/vst3/Utf16.h"
#include "editor/CHalvoEditor.h"
#include "formats/vst3/CVeltranVST3View.h"
#include "platform/EditorDialogs.h"

using namespace vst3;

namespace {

// The host's restart flag for "read the parameter values again".
constexpr int32 kParamValuesChanged = 1 << 2;
// A record longer than this is not ours (ours is staterecord::kSize; later versions add a little).
constexpr int32 kMaxRecordBytes = 64 * 1024;

const char16 kInputName[] = u"Input";
const char16 kOutputName[] = u"Output";
const char16 kKeyName[] = u"Sidechain";

// The audio buses: the main input and output, and the key's input beside them.
constexpr int32 kKeyBus = 1;
constexpr int32 kInputBusCount = 2;
constexpr int32 kOutputBusCount = 1;

bool isAudioBus(int32 type, int32 dir, int32 index) {
  if (type != kAudio || index < 0) return false;
  return dir == kInput ? index < kInputBusCount : dir == kOutput && index < kOutputBusCount;
}

bool isKeyBus(int32 type, int32 dir, int32 index) {
  return type == kAudio && dir == kInput && index == kKeyBus;
}

/// The exposed parameter of a table index (Internal Use has none).
const hostparams::HostParameter* exposed(int index) {
  const hostparams::HostParameter* p = hostparams::byId(static_cast<std::uint32_t>(index));
  return p && p->index == index ? p : nullptr;
}

double clampUnit(double value) {
  return value < 0.0 ? 0.0 : value > 1.0 ? 1.0 : value;
}

/// A host parameter's plain value at a normalised value: the gain reduction's range is linear.
double plainAt(const hostparams::HostParameter& p, double normalized) {
  normalized = clampUnit(normalized);
  if (p.index < 0) return normalized * hostparams::kMaxGainReductionDb;
  return hostparams::plainOf(p, static_cast<float>(normalized));
}

double normalizedAt(const hostparams::HostParameter& p, double plain) {
  if (p.index < 0) return clampUnit(plain / hostparams::kMaxGainReductionDb);
  return hostparams::positionOf(p, plain);
}

bool isSilent(const float* channel, int32 frames) {
  for (int32 f = 0; f < frames; ++f)
    if (channel[f] != 0.0f) return false;
  return true;
}

}  // namespace

// 44100 Hz until the host says, as the VST 2.4 edition starts.
CVeltranVST3Effect::CVeltranVST3Effect() : effect(*this, 44100.0f, KeyInput::stereo) {
  effect.defineAll();
  effect.loadFactoryProgram();
  if (editordialogs::hasEditorWindowSystem()) editor = std::make_unique<CHalvoEditor>(nullptr, effect);
}

// The views hold a reference each, so none is left here.
CVeltranVST3Effect::~CVeltranVST3Effect() {
  terminate();
}

tresult CVeltranVST3Effect::initialize(FUnknown* context) {
  if (context == hostContext) return kResultOk;
  if (hostContext) hostContext->release();
  hostContext = context;
  if (hostContext) hostContext->addRef();
  return kResultOk;
}

tresult CVeltranVST3Effect::terminate() {
  setComponentHandler(nullptr);
  if (hostContext) hostContext->release();
  hostContext = nullptr;
  return kResultOk;
}

tresult CVeltranVST3Effect::getControllerClassId(TUID) {
  return kResultFalse;
}

int32 CVeltranVST3Effect::getBusCount(int32 type, int32 dir) {
  if (type != kAudio) return 0;
  return dir == kInput ? kInputBusCount : dir == kOutput ? kOutputBusCount : 0;
}

tresult CVeltranVST3Effect::getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) {
  if (!isAudioBus(type, dir, index)) return kInvalidArgument;
  std::memset(&bus, 0, sizeof bus);
  bus.mediaType = kAudio;
  bus.direction = dir;
  bus.channelCount = 2;
  const bool key = isKeyBus(type, dir, index);
  const char16* name = key ? kKeyName : dir == kInput ? kInputName : kOutputName;
  std::memcpy(bus.name, name, (std::char_traits<char16>::length(name) + 1) * sizeof(char16));
  bus.busType = key ? kAux : kMain;
  // The key stays off until the host routes something to it and activates it.
  bus.flags = key ? 0u : static_cast<uint32>(BusInfo::kDefaultActive);
  return kResultOk;
}

tresult CVeltranVST3Effect::activateBus(int32 type, int32 dir, int32 index, TBool state) {
  if (!isAudioBus(type, dir, index)) return kInvalidArgument;
  if (isKeyBus(type, dir, index)) keyBusActive.store(state != 0);
  return kResultOk;
}

tresult CVeltranVST3Effect::setActive(TBool state) {
  if (state) effect.resume();
  sampleRate = effect.setSampleRate(sampleRate);
  return kResultOk;
}

// The buses are stereo whatever is asked: a refusal leaves them so, and the host reads them back.
tresult CVeltranVST3Effect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                               SpeakerArrangement* outputs, int32 numOuts) {
  if (numIns < 1 || numIns > kInputBusCount || numOuts != kOutputBusCount || !inputs || !outputs)
    return kResultFalse;
  for (int32 i = 0; i < numIns; ++i)
    if (inputs[i] != kArrStereo) return kResultFalse;
  return outputs[0] == kArrStereo ? kResultTrue : kResultFalse;
}

tresult CVeltranVST3Effect::getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) {
  if (!isAudioBus(kAudio, dir, index)) return kInvalidArgument;
  arr = kArrStereo;
  return kResultOk;
}

tresult CVeltranVST3Effect::canProcessSampleSize(int32 symbolicSampleSize) {
  return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

tresult CVeltranVST3Effect::setupProcessing(ProcessSetup& setup) {
  if (setup.symbolicSampleSize != kSample32 || !(setup.sampleRate > 0.0)) return kResultFalse;
  sampleRate = effect.setSampleRate(static_cast<float>(setup.sampleRate));
  // Inactive here, so the audio thread reads none of it meanwhile.
  silentKey.assign(setup.maxSamplesPerBlock > 0 ? static_cast<size_t>(setup.maxSamplesPerBlock) : 0, 0.0f);
  return kResultOk;
}

tresult CVeltranVST3Effect::setProcessing(TBool state) {
  if (state && !processing.load()) effect.resume();
  processing.store(state != 0);
  return kResultOk;
}

tresult CVeltranVST3Effect::process(ProcessData& data) {
  const int count = collectChanges(data.inputParameterChanges);
  const int32 frames = data.numSamples > 0 ? data.numSamples : 0;
  const bool buffers = data.symbolicSampleSize == kSample32 && data.numInputs >= 1 && data.numOutputs >= 1 &&
                       data.inputs && data.outputs && data.inputs[0].numChannels >= 2 &&
                       data.outputs[0].numChannels >= 2 && data.inputs[0].channelBuffers32 &&
                       data.outputs[0].channelBuffers32 && data.inputs[0].channelBuffers32[0] &&
                       data.inputs[0].channelBuffers32[1] && data.outputs[0].channelBuffers32[0] &&
                       data.outputs[0].channelBuffers32[1];
  if (!buffers) {
    // A host setting up, or flushing parameters with no audio: the changes still apply, and the
    // outputs there are are cleared, as the VST 2.4 path does for a missing buffer.
    effect.process(nullptr, nullptr, 0, changes, count);
    if (data.numOutputs >= 1 && data.outputs && data.outputs[0].channelBuffers32 &&
        data.symbolicSampleSize == kSample32)
      for (int32 c = 0; c < data.outputs[0].numChannels; ++c)
        if (float* channel = data.outputs[0].channelBuffers32[c])
          std::memset(channel, 0, sizeof(float) * static_cast<size_t>(frames));
    reportGainReduction(data.outputParameterChanges);
    return data.symbolicSampleSize == kSample32 ? kResultOk : kInvalidArgument;
  }
  float* const* outputs = data.outputs[0].channelBuffers32;
  const float* keyChannels[2] = {};
  effect.process(data.inputs[0].channelBuffers32, keyOf(data, keyChannels), outputs, frames, changes, count);
  uint64 silence = 0;
  for (int c = 0; c < 2; ++c)
    if (isSilent(outputs[c], frames)) silence |= uint64(1) << c;
  data.outputs[0].silenceFlags = silence;
  reportGainReduction(data.outputParameterChanges);
  return kResultOk;
}

// The key bus's two channels, when the host passes the bus, has activated it and gives both
// channels; else null, no key. A channel the host flags silent is a key of zeros (the host is to
// have cleared it, but a flag is what it vouches for), and still a key: External then listens to
// silence, which is not the same as listening to the input.
const float* const* CVeltranVST3Effect::keyOf(const ProcessData& data, const float* channels[2]) const {
  if (data.numInputs <= kKeyBus || !keyBusActive.load(std::memory_order_relaxed)) return nullptr;
  const AudioBusBuffers& bus = data.inputs[kKeyBus];
  if (bus.numChannels < 2 || !bus.channelBuffers32 || !bus.channelBuffers32[0] || !bus.channelBuffers32[1])
    return nullptr;
  const bool zeros = data.numSamples <= static_cast<int32>(silentKey.size());
  for (int c = 0; c < 2; ++c)
    channels[c] = zeros && (bus.silenceFlags >> c & 1u) ? silentKey.data() : bus.channelBuffers32[c];
  return channels;
}

int CVeltranVST3Effect::collectChanges(IParameterChanges* queues) {
  if (!queues) return 0;
  const int32 queueCount = queues->getParameterCount();
  int count = 0;
  for (int32 q = 0; q < queueCount; ++q) {
    IParamValueQueue* queue = queues->getParameterData(q);
    if (!queue) continue;
    const hostparams::HostParameter* p = hostparams::byId(queue->getParameterId());
    if (!p || p->index < 0) continue;
    const int32 points = queue->getPointCount();
    // Room is kept for the last point of every queue still to come.
    const int room = kMaxChanges - (queueCount - q - 1);
    for (int32 k = 0; k < points; ++k) {
      if (count >= room || (count == room - 1 && k != points - 1)) continue;
      int32 offset = 0;
      ParamValue value = 0.0;
      if (queue->getPoint(k, offset, value) != kResultOk) continue;
      // Non-finite values go to the core as they are: its rule refuses them, changing nothing.
      const float position = static_cast<float>(std::isfinite(value) ? clampUnit(value) : value);
      ParameterChange change{offset < 0 ? 0 : offset, p->index, position};
      // In order of offsets, each queue's own order kept (queues are short: insertion).
      int at = count++;
      while (at > 0 && changes[at - 1].offset > change.offset) {
        changes[at] = changes[at - 1];
        --at;
      }
      changes[at] = change;
    }
  }
  return count;
}

void CVeltranVST3Effect::reportGainReduction(IParameterChanges* queues) {
  const float db = effect.gainReductionDb();
  if (!queues || db == lastGainReduction) return;
  int32 queueIndex = 0, pointIndex = 0;
  if (IParamValueQueue* queue = queues->addParameterData(hostparams::kGainReductionId, queueIndex))
    if (queue->addPoint(0, db / hostparams::kMaxGainReductionDb, pointIndex) == kResultOk)
      lastGainReduction = db;
}

uint32 CVeltranVST3Effect::getTailSamples() {
  const double ms = effect.getRealValue(kRelease);
  return static_cast<uint32>(std::lround(ms * sampleRate / 1000.0));
}

tresult CVeltranVST3Effect::getState(IBStream* state) {
  if (!state) return kInvalidArgument;
  unsigned char bytes[staterecord::kSize];
  const size_t size = effect.saveState(bytes, sizeof bytes);
  int32 written = 0;
  if (state->write(bytes, static_cast<int32>(size), &written) != kResultOk ||
      written != static_cast<int32>(size))
    return kResultFalse;
  return kResultOk;
}

tresult CVeltranVST3Effect::setState(IBStream* state) {
  return loadRecord(state);
}

tresult CVeltranVST3Effect::setComponentState(IBStream* state) {
  return loadRecord(state);
}

tresult CVeltranVST3Effect::loadRecord(IBStream* state) {
  if (!state) return kInvalidArgument;
  std::vector<unsigned char> bytes;
  unsigned char chunk[512];
  for (;;) {
    int32 got = 0;
    if (state->read(chunk, sizeof chunk, &got) != kResultOk || got <= 0) break;
    bytes.insert(bytes.end(), chunk, chunk + got);
    if (bytes.size() > static_cast<size_t>(kMaxRecordBytes)) return kResultFalse;
  }
  restoring = true;
  const bool loaded = effect.loadState(bytes.data(), bytes.size());
  restoring = false;
  return loaded ? kResultOk : kResultFalse;
}

int32 CVeltranVST3Effect::getParameterCount() {
  return hostparams::count();
}

tresult CVeltranVST3Effect::getParameterInfo(int32 paramIndex, ParameterInfo& info) {
  const hostparams::HostParameter* p = hostparams::at(paramIndex);
  if (!p) return kInvalidArgument;
  std::memset(&info, 0, sizeof info);
  info.id = p->id;
  copyUtf16(p->name, info.title, 128);
  copyUtf16(p->name, info.shortTitle, 128);
  copyUtf16(p->unit, info.units, 128);
  info.stepCount = p->stepCount;
  // The table's rows through the effect's own curve; the key control (no row) from its plain default.
  info.defaultNormalizedValue =
      p->index < 0 ? 0.0
      : p->index < kNumParameters
          ? effect.positionOfReal(p->index, kParameterDefinitions[p->index].defaultValue)
          : normalizedAt(*p, p->defaultValue);
  info.unitId = 0;
  int32 flags = 0;
  if (p->flags & hostparams::kAutomatable) flags |= ParameterInfo::kCanAutomate;
  if (p->flags & hostparams::kIsBypass) flags |= ParameterInfo::kIsBypass;
  if (p->flags & hostparams::kIsList) flags |= ParameterInfo::kIsList;
  if (p->flags & hostparams::kReadOnly) flags |= ParameterInfo::kIsReadOnly;
  info.flags = flags;
  return kResultOk;
}

tresult CVeltranVST3Effect::getParamStringByValue(ParamID id, ParamValue valueNormalized, String128 string) {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p || !string || !std::isfinite(valueNormalized)) return kInvalidArgument;
  char text[32];
  if (!hostparams::toText(*p, plainAt(*p, valueNormalized), text, sizeof text)) return kResultFalse;
  copyUtf16(text, string, 128);
  return kResultOk;
}

tresult CVeltranVST3Effect::getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p || !string) return kInvalidArgument;
  double plain = 0.0;
  if (!hostparams::fromText(*p, toUtf8(string, 128).c_str(), plain)) return kResultFalse;
  valueNormalized = normalizedAt(*p, plain);
  return kResultOk;
}

ParamValue CVeltranVST3Effect::normalizedParamToPlain(ParamID id, ParamValue valueNormalized) {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p || !std::isfinite(valueNormalized)) return 0.0;
  return plainAt(*p, valueNormalized);
}

ParamValue CVeltranVST3Effect::plainParamToNormalized(ParamID id, ParamValue plainValue) {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p || !std::isfinite(plainValue)) return 0.0;
  return normalizedAt(*p, plainValue);
}

ParamValue CVeltranVST3Effect::getParamNormalized(ParamID id) {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p) return 0.0;
  if (p->index < 0) return clampUnit(effect.gainReductionDb() / hostparams::kMaxGainReductionDb);
  return clampUnit(effect.getParameter(p->index));
}

tresult CVeltranVST3Effect::setParamNormalized(ParamID id, ParamValue value) {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p || p->index < 0 || !std::isfinite(value)) return kInvalidArgument;
  if (processing.load()) return kResultOk;
  return effect.setParameter(p->index, static_cast<float>(clampUnit(value))) ? kResultOk : kResultFalse;
}

tresult CVeltranVST3Effect::setComponentHandler(IComponentHandler* newHandler) {
  if (newHandler == handler) return kResultOk;
  if (newHandler) newHandler->addRef();
  if (handler) handler->release();
  handler = newHandler;
  return kResultOk;
}

IPlugView* CVeltranVST3Effect::createView(FIDString name) {
  if (!editor || view || !name || std::strcmp(name, "editor") != 0) return nullptr;
  view = new CVeltranVST3View(*this, *editor);
  return view;
}

void CVeltranVST3Effect::viewClosed(CVeltranVST3View* closed) {
  if (view == closed) view = nullptr;
}

// The core's way to the host: the user's changes as edits, inside a gesture of their own where
// the editor has none open (a preset being applied).
void CVeltranVST3Effect::automateParameter(int index, float position) {
  effect.setParameter(index, position);
  if (!handler || !exposed(index)) return;
  const ParamID id = static_cast<ParamID>(index);
  const bool ownGesture = !editing[index];
  if (ownGesture) handler->beginEdit(id);
  handler->performEdit(id, clampUnit(effect.getParameter(index)));
  if (ownGesture) handler->endEdit(id);
}

void CVeltranVST3Effect::beginParameterEdit(int index) {
  if (!exposed(index)) return;
  editing[index] = true;
  if (handler) handler->beginEdit(static_cast<ParamID>(index));
}

void CVeltranVST3Effect::endParameterEdit(int index) {
  if (!exposed(index)) return;
  editing[index] = false;
  if (handler) handler->endEdit(static_cast<ParamID>(index));
}

void CVeltranVST3Effect::displayChanged() {
  if (handler && !restoring) handler->restartComponent(kParamValuesChanged);
}

// Any thread: the editor records the value; its idle shows it.
void CVeltranVST3Effect::showParameter(int index, float position) {
  if (editor && editor->opened) editor->setParameter(index, position);
}

void CVeltranVST3Effect::showProgramName() {
  if (editor && editor->opened) editor->refreshPresetName();
}
