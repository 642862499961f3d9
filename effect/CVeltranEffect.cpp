#include "effect/CVeltranEffect.h"

#include <cmath>
#include <cstring>

#include "parameters/EffectIdentity.h"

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
  int done = 0;
  for (int k = 0; k < changeCount; ++k) {
    int at = changes[k].offset < frames ? changes[k].offset : frames;
    if (at < done) at = done;
    if (at > done) {
      const float* const in[2] = {inputs[0] + done, inputs[1] + done};
      float* const out[2] = {outputs[0] + done, outputs[1] + done};
      audio.process(in, out, at - done);
      done = at;
    }
    setParameter(changes[k].index, changes[k].position);
  }
  if (done == 0) {
    audio.process(inputs, outputs, frames);
  } else if (done < frames) {
    const float* const in[2] = {inputs[0] + done, inputs[1] + done};
    float* const out[2] = {outputs[0] + done, outputs[1] + done};
    audio.process(in, out, frames - done);
  }
}

void CVeltranEffect::process(const float* const* inputs, const float* const* key, float* const* outputs,
                             int frames, const ParameterChange* changes, int changeCount) {
  // TODO(key): the key control and the key's path.
  (void)key;
  process(inputs, outputs, frames, changes, changeCount);
}

bool CVeltranEffect::keyRouted() const {
  return true;  // TODO(key)
}

void CVeltranEffect::getKeyStatusText(char* text) const {
  text[0] = '\0';  // TODO(key)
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
  if (!parameters.set(index, position, audio)) return false;
  link.showParameter(index, parameters.getNormalized(index));
  return true;
}

bool CVeltranEffect::acceptsParameter(int index, float position) const {
  return parameters.accepts(index, position);
}

float CVeltranEffect::getParameter(int index) const {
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
  parameters.getParameterName(index, text);
}

void CVeltranEffect::getParameterLabel(int index, char* text) const {
  parameters.getParameterLabel(index, text);
}

void CVeltranEffect::getParameterDisplay(int index, char* text) const {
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
  return staterecord::encode(program, bytes, capacity);
}

bool CVeltranEffect::loadState(const void* bytes, std::size_t size, StateScope scope) {
  staterecord::StateContents contents;
  if (!staterecord::decode(bytes, size, contents)) return false;
  if (scope == StateScope::everything) {
    for (int i = 0; i < kNumParameters; ++i)
      if (!parameters.accepts(i, contents.program.values[i])) return false;
    for (int i = 0; i < kNumParameters; ++i) setParameter(i, contents.program.values[i]);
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
