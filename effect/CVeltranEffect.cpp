#include "effect/CVeltranEffect.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "parameters/EffectIdentity.h"

namespace {

/// The status line's size, NUL included (CEditorEffect::keyStatusText).
constexpr std::size_t kStatusTextSize = 256;

}  // namespace

CVeltranEffect::CVeltranEffect(CVeltranHostLink& link, float sampleRate, KeyInput keyInput)
    : link(link), keyInputKind(keyInput), audio(sampleRate), programs(*this) {
  // The host parameter set is built on its first use; that first use is here, on the setup
  // thread, so that no later call (the audio thread's among them) waits for it.
  hostparams::count();
}

void CVeltranEffect::defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                                     float defaultValue, int curve, float exponent) {
  parameters.defineParameter(index, name, unit, minValue, maxValue, defaultValue, curve, exponent);
  if (isParameterIndex(index)) programs.setDefaultValue(index, parameters.getNormalized(index));
}

void CVeltranEffect::defineAll() {
  for (int i = 0; i < kNumParameters; ++i) {
    const ParameterDefinition& d = kParameterDefinitions[i];
    defineParameter(i, d.name, d.unit, d.minValue, d.maxValue, d.defaultValue, d.curve, d.exponent);
  }
}

void CVeltranEffect::process(const float* const* inputs, float* const* outputs, int frames) {
  audio.process(inputs, outputs, frames);
}

void CVeltranEffect::process(const float* const* inputs, float* const* outputs, int frames,
                             const ParameterChange* changes, int changeCount) {
  processSplit(inputs, nullptr, outputs, frames, changes, changeCount);
}

void CVeltranEffect::process(const float* const* inputs, const float* const* key, float* const* outputs,
                             int frames, const ParameterChange* changes, int changeCount) {
  const bool routed = key && key[0] && key[1];
  lastKeyRouted.store(routed, std::memory_order_relaxed);
  processSplit(inputs, routed ? key : nullptr, outputs, frames, changes, changeCount);
}

void CVeltranEffect::processSplit(const float* const* inputs, const float* const* key, float* const* outputs,
                                  int frames, const ParameterChange* changes, int changeCount) {
  int done = 0;
  for (int k = 0; k < changeCount; ++k) {
    int at = changes[k].offset < frames ? changes[k].offset : frames;
    if (at < done) at = done;
    if (at > done) {
      processPart(inputs, key, outputs, done, at - done);
      done = at;
    }
    setParameter(changes[k].index, changes[k].position);
  }
  if (done < frames || done == 0) processPart(inputs, key, outputs, done, frames - done);
}

void CVeltranEffect::processPart(const float* const* inputs, const float* const* key, float* const* outputs,
                                 int done, int frames) {
  const bool external = key && keyExternal();
  // A block from its start passes the host's arrays as they are: the audio path judges missing
  // buffers (a null array or channel) itself.
  if (done == 0) {
    if (external)
      audio.process(inputs, key, outputs, frames);
    else
      audio.process(inputs, outputs, frames);
    return;
  }
  const float* const in[2] = {inputs[0] + done, inputs[1] + done};
  float* const out[2] = {outputs[0] + done, outputs[1] + done};
  if (external) {
    const float* const keyed[2] = {key[0] + done, key[1] + done};
    audio.process(in, keyed, out, frames);
  } else {
    audio.process(in, out, frames);
  }
}

bool CVeltranEffect::keyRouted() const {
  return lastKeyRouted.load(std::memory_order_relaxed);
}

void CVeltranEffect::getKeyStatusText(char* text) const {
  if (!hasKeyInput()) {
    text[0] = '\0';
    return;
  }
  if (!keyExternal()) {
    std::snprintf(text, kStatusTextSize, "Key : Internal");
    return;
  }
  // A UI apart from its plug-in is told the routing; a core that processes knows it.
  float readout;
  const bool routed = link.remoteReadout(kKeyRoutedReadout, readout) ? readout >= 0.5f : keyRouted();
  std::snprintf(text, kStatusTextSize, routed ? "Key : External" : "Key : External (no signal routed)");
}

void CVeltranEffect::keyStatusText(char* text) {
  getKeyStatusText(text);
}

void CVeltranEffect::resume() {
  audio.reset();
}

float CVeltranEffect::setSampleRate(float rate) {
  return audio.setSampleRate(rate);
}

// The editor is shown the value as stored, after the curve and its stepping.
bool CVeltranEffect::setParameter(int index, float position) {
  if (index == kKeyControlIndex && hasKeyInput()) {
    if (!std::isfinite(position)) return false;
    const float stored = position >= 0.5f ? 1.0f : 0.0f;
    keyPosition.store(stored, std::memory_order_relaxed);
    link.showParameter(index, stored);
    return true;
  }
  if (!parameters.set(index, position, audio)) return false;
  link.showParameter(index, parameters.getNormalized(index));
  return true;
}

bool CVeltranEffect::acceptsParameter(int index, float position) const {
  if (index == kKeyControlIndex && hasKeyInput()) return std::isfinite(position);
  return parameters.accepts(index, position);
}

float CVeltranEffect::getParameter(int index) const {
  if (hasKeyInput()) {
    if (index == kKeyControlIndex) return keyPosition.load(std::memory_order_relaxed);
    if (index == kKeyRoutedReadout) return keyRouted() ? 1.0f : 0.0f;
  }
  return parameters.get(index, audio);
}

float CVeltranEffect::getRealValue(int index) const {
  return isParameterIndex(index) ? parameters.getRecord(index).value.load(std::memory_order_relaxed) : 0.0f;
}

float CVeltranEffect::positionOfReal(int index, float realValue) const {
  return parameters.toNormalized(index, realValue);
}

float CVeltranEffect::realOfPosition(int index, float position) const {
  return parameters.toReal(index, position);
}

void CVeltranEffect::getParameterName(int index, char* text) const {
  if (index == kKeyControlIndex && hasKeyInput()) {
    std::strcpy(text, "Key");
    return;
  }
  parameters.getParameterName(index, text);
}

void CVeltranEffect::getParameterLabel(int index, char* text) const {
  if (index == kKeyControlIndex && hasKeyInput()) {
    text[0] = '\0';
    return;
  }
  parameters.getParameterLabel(index, text);
}

void CVeltranEffect::getParameterDisplay(int index, char* text) const {
  if (index == kKeyControlIndex && hasKeyInput()) {
    std::strcpy(text, keyExternal() ? "External" : "Internal");
    return;
  }
  parameters.getParameterDisplay(index, text);
}

void CVeltranEffect::getStatusText(int index, float position, char* text) {
  formatParameterStatus(index, position, text);
}

float CVeltranEffect::gainReductionDbOf(const MeterLevels& levels) {
  // The follower holds 1 - gain; NaN and no reduction read 0, a gain of 0 the floor.
  const double reduction = levels.gainReduction;
  if (!(reduction > 0.0)) return 0.0f;
  if (!(reduction < 1.0)) return hostparams::kMaxGainReductionDb;
  const double db = -20.0 * std::log10(1.0 - reduction);
  return db < hostparams::kMaxGainReductionDb ? static_cast<float>(db) : hostparams::kMaxGainReductionDb;
}

double CVeltranEffect::getPlainValue(std::uint32_t id) const {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p) return 0.0;
  if (p->index < 0) return gainReductionDb();
  if (p->id == hostparams::kKeyId) return hostparams::plainOf(*p, getParameter(kKeyControlIndex));
  return hostparams::plainOf(*p, parameters.getNormalized(p->index));
}

bool CVeltranEffect::setPlainValue(std::uint32_t id, double plain) {
  const hostparams::HostParameter* p = hostparams::byId(id);
  if (!p || p->index < 0) return false;
  return setParameter(p->index, hostparams::positionOf(*p, plain));
}

void CVeltranEffect::setProgramName(const char* name) {
  programs.setProgramName(name);
}

void CVeltranEffect::getProgramName(char* text) const {
  programs.getProgramName(text);
}

void CVeltranEffect::loadFactoryProgram() {
  programs.loadFactoryProgram();
}

std::size_t CVeltranEffect::saveState(unsigned char* bytes, std::size_t capacity) const {
  PresetRecord program{};
  program.tag = identity::kUniqueID;
  programs.getProgramName(program.name);
  for (int i = 0; i < kNumParameters; ++i) program.values[i] = parameters.getNormalized(i);
  if (!hasKeyInput()) return staterecord::encode(program, bytes, capacity);
  const std::uint32_t key = keyExternal() ? 1u : 0u;
  return staterecord::encode(program, key, bytes, capacity);
}

bool CVeltranEffect::loadState(const void* bytes, std::size_t size, StateScope scope) {
  staterecord::StateContents contents;
  if (!staterecord::decode(bytes, size, contents)) return false;
  if (scope == StateScope::everything) {
    for (int i = 0; i < kNumParameters; ++i)
      if (!parameters.accepts(i, contents.program.values[i])) return false;
    for (int i = 0; i < kNumParameters; ++i) setParameter(i, contents.program.values[i]);
    if (contents.hasKey && hasKeyInput()) setParameter(kKeyControlIndex, static_cast<float>(contents.key));
  }
  programs.setProgramName(contents.program.name);
  link.displayChanged();
  link.showProgramName();
  return true;
}

void CVeltranEffect::automateParameter(int index, float value) {
  link.automateParameter(index, value);
}

float CVeltranEffect::parameterValue(int index) {
  float value;
  if (link.remoteReadout(index, value)) return value;
  return getParameter(index);
}

void CVeltranEffect::beginParameterEdit(int index) {
  link.beginParameterEdit(index);
}

void CVeltranEffect::endParameterEdit(int index) {
  link.endParameterEdit(index);
}

CVeltranProgramStore& CVeltranEffect::programStore() {
  return programs;
}

void CVeltranEffect::displayChanged() {
  link.displayChanged();
}

// Each value is set, then set again and reported to the host by the format.
void CVeltranEffect::applyProgramParameter(int index, float value) {
  setParameter(index, value);
  link.automateParameter(index, value);
}

float CVeltranEffect::currentProgramParameter(int index) {
  return getParameter(index);
}

void CVeltranEffect::programDisplayChanged() {
  link.displayChanged();
}

void CVeltranEffect::programApplied() {
  link.showProgramName();
}
