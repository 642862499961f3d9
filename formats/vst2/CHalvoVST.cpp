// The effect object: construction in the order the programs and the host rely on, identity and
// capabilities, and the operations it forwards to its layers.
#include "formats/vst2/CHalvoVST.h"

#include <cstring>

#include "parameters/EffectIdentity.h"

namespace {

struct CanDoAnswer {
  const char* text;
  VstInt32 answer;  // 1 yes, -1 no
};

const CanDoAnswer kCanDoAnswers[] = {
    {"sendVstEvents", -1},
    {"sendVstMidiEvent", -1},
    {"sendVstTimeInfo", -1},
    {"receiveVstEvents", -1},
    {"receiveVstMidiEvent", -1},
    {"receiveVstTimeInfo", 1},
    {"offline", -1},
    {"plugAsChannelInsert", 1},
    {"plugAsSend", 1},
    {"mixDryWet", -1},
    {"noRealTime", -1},
    {"multipass", -1},
    {"metapass", -1},
    {"1in1out", 1},
    {"1in2out", 1},
    {"2in1out", -1},
    {"2in2out", 1},
    {"2in4out", -1},
    {"4in2out", -1},
    {"4in4out", -1},
    {"4in8out", -1},
    {"8in4out", -1},
    {"8in8out", -1},
    {"midiProgramNames", -1},
    {"conformsToWindowRules", -1},
    {"bypass", -1},
};

}  // namespace

CHalvoVST::CHalvoVST(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, 1, kNumParameters), effect(*this, getSampleRate()) {
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(identity::kUniqueID);
  createEditor();  // the editor's base attaches it with setEditor
  for (int i = 0; i < kNumParameters; ++i) {
    const ParameterDefinition& d = kParameterDefinitions[i];
    defineParameter(i, d.name, d.unit, d.minValue, d.maxValue, d.defaultValue, d.curve, d.exponent);
  }
  // Nine automation reports and a display update reach the host while the effect is being built.
  loadFactoryProgram();
}

CHalvoVST::~CHalvoVST() = default;

void CHalvoVST::suspend() {
  setSampleRate(getSampleRate());
}

void CHalvoVST::resume() {
  effect.resume();
  setSampleRate(getSampleRate());
}

void CHalvoVST::setSampleRate(float rate) {
  AudioEffectX::setSampleRate(effect.setSampleRate(rate));
}

void CHalvoVST::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames, 2, 2);
}

void CHalvoVST::processBlock(float** inputs, float** outputs, int sampleFrames, int, int) {
  effect.process(inputs, outputs, sampleFrames);
}

void CHalvoVST::setParameter(VstInt32 index, float value) {
  effect.setParameter(index, value);
}

float CHalvoVST::getParameter(VstInt32 index) {
  return effect.getParameter(index);
}

void CHalvoVST::setProgramName(char* name) {
  effect.setProgramName(name);
}

void CHalvoVST::getProgramName(char* name) {
  effect.getProgramName(name);
}

void CHalvoVST::getParameterLabel(VstInt32 index, char* label) {
  effect.getParameterLabel(index, label);
}

void CHalvoVST::getParameterDisplay(VstInt32 index, char* text) {
  effect.getParameterDisplay(index, text);
}

void CHalvoVST::getParameterName(VstInt32 index, char* text) {
  effect.getParameterName(index, text);
}

// The effect's own answers to the host's questions; the rest are the bases' defaults: one
// program, every parameter automatable, no chunks, the host's bypass refused (the Bypass
// parameter stands for it), the VU query not connected to the meters.
VstInt32 CHalvoVST::getGetTailSize() {
  return 1;
}  // no tail

bool CHalvoVST::getEffectName(char* name) {
  std::strcpy(name, identity::kEffectName);
  return true;
}

bool CHalvoVST::getVendorString(char* text) {
  std::strcpy(text, identity::kVendorName);
  return true;
}

bool CHalvoVST::getProductString(char* text) {
  std::strcpy(text, identity::kEffectName);
  return true;
}

VstInt32 CHalvoVST::getVendorVersion() {
  return identity::kVendorVersion;
}

VstInt32 CHalvoVST::canDo(char* text) {
  for (const CanDoAnswer& entry : kCanDoAnswers)
    if (std::strcmp(text, entry.text) == 0) return entry.answer;
  return -1;
}

VstInt32 CHalvoVST::getPlugCategory() {
  return kPlugCategEffect;
}

bool CHalvoVST::getProgramNameIndexed(VstInt32, VstInt32 index, char* text) {
  if (index != 0) return false;
  effect.getProgramName(text);
  return true;
}

// Each definition also gives its default to the programs: record 0 and the factory program.
void CHalvoVST::defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                                float defaultValue, int curve, float exponent) {
  effect.defineParameter(index, name, unit, minValue, maxValue, defaultValue, curve, exponent);
}

float CHalvoVST::getParameterMin(int index) {
  return effect.parameterTable().getParameterMin(index);
}
float CHalvoVST::getParameterMax(int index) {
  return effect.parameterTable().getParameterMax(index);
}
int CHalvoVST::getParameterUnit(int index) {
  return effect.parameterTable().getParameterUnit(index);
}
bool CHalvoVST::isParameterLogarithmic(int index) {
  return effect.parameterTable().isParameterLogarithmic(index);
}

void CHalvoVST::loadFactoryProgram() {
  effect.loadFactoryProgram();
}
void CHalvoVST::selectPreset(int index) {
  effect.programStore().selectPreset(index);
}
void CHalvoVST::setPresetName(const char* name) {
  effect.programStore().setPresetName(name);
}
void CHalvoVST::getPresetName(char* text) {
  effect.programStore().getPresetName(text);
}
bool CHalvoVST::getPresetNameIndexed(int index, char* text) {
  return effect.programStore().getPresetNameIndexed(index, text);
}
int CHalvoVST::getCurrentPreset() {
  return effect.programStore().getCurrentPreset();
}
void CHalvoVST::nextPreset() {
  effect.programStore().nextPreset();
}
void CHalvoVST::previousPreset() {
  effect.programStore().previousPreset();
}

void CHalvoVST::setNormalized(int index, float x) {
  effect.parameterTable().setNormalized(index, x);
}
float CHalvoVST::getNormalized(int index) {
  return effect.parameterTable().getNormalized(index);
}
float CHalvoVST::mapStoredValue(int index) {
  return effect.parameterTable().mapStoredValue(index);
}
float CHalvoVST::toNormalized(int index, float v) {
  return effect.positionOfReal(index, v);
}
float CHalvoVST::toReal(int index, float x) {
  return effect.realOfPosition(index, x);
}

bool CHalvoVST::savePresetFile(char* path) {
  return effect.programStore().savePresetFile(path).saved();
}
bool CHalvoVST::loadPresetFile(int index, const char* path) {
  return effect.programStore().loadPresetFile(index, path);
}
int CHalvoVST::loadPresetFolder(const char* folder) {
  return effect.programStore().loadPresetFolder(folder);
}

// The core's way to the host: the platform's calls, in the order the host expects them.
void CHalvoVST::automateParameter(int index, float position) {
  setParameterAutomated(index, position);
}
void CHalvoVST::beginParameterEdit(int index) {
  beginEdit(index);
}
void CHalvoVST::endParameterEdit(int index) {
  endEdit(index);
}
void CHalvoVST::displayChanged() {
  updateDisplay();
}

void CHalvoVST::showParameter(int index, float position) {
  if (editorIsOpen()) notifyEditorParameter(index, position);
}

void CHalvoVST::showProgramName() {
  if (editorIsOpen()) refreshEditorPresetName();
}
