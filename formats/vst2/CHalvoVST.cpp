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
    : AudioEffectX(audioMaster, 1, kNumParameters), audio(getSampleRate()), programs(*this) {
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
  audio.reset();
  setSampleRate(getSampleRate());
}

void CHalvoVST::setSampleRate(float rate) {
  AudioEffectX::setSampleRate(audio.setSampleRate(rate));
}

void CHalvoVST::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames, 2, 2);
}

void CHalvoVST::processBlock(float** inputs, float** outputs, int sampleFrames, int, int) {
  audio.process(inputs, outputs, sampleFrames);
}

// The editor is shown the value as stored, after the curve and its stepping.
void CHalvoVST::setParameter(VstInt32 index, float value) {
  if (parameters.set(index, value, audio) && editorIsOpen())
    notifyEditorParameter(index, getNormalized(index));
}

float CHalvoVST::getParameter(VstInt32 index) {
  return parameters.get(index, audio);
}

void CHalvoVST::setProgramName(char* name) {
  programs.setProgramName(name);
}

void CHalvoVST::getProgramName(char* name) {
  programs.getProgramName(name);
}

void CHalvoVST::getParameterLabel(VstInt32 index, char* label) {
  parameters.getParameterLabel(index, label);
}

void CHalvoVST::getParameterDisplay(VstInt32 index, char* text) {
  parameters.getParameterDisplay(index, text);
}

void CHalvoVST::getParameterName(VstInt32 index, char* text) {
  parameters.getParameterName(index, text);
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
  programs.getProgramName(text);
  return true;
}

// Each definition also gives its default to the programs: record 0 and the factory program.
void CHalvoVST::defineParameter(int index, const char* name, int unit, float minValue, float maxValue,
                                float defaultValue, int curve, float exponent) {
  parameters.defineParameter(index, name, unit, minValue, maxValue, defaultValue, curve, exponent);
  if (isParameterIndex(index)) programs.setDefaultValue(index, parameters.getNormalized(index));
}

float CHalvoVST::getParameterMin(int index) {
  return parameters.getParameterMin(index);
}
float CHalvoVST::getParameterMax(int index) {
  return parameters.getParameterMax(index);
}
int CHalvoVST::getParameterUnit(int index) {
  return parameters.getParameterUnit(index);
}
bool CHalvoVST::isParameterLogarithmic(int index) {
  return parameters.isParameterLogarithmic(index);
}

void CHalvoVST::loadFactoryProgram() {
  programs.loadFactoryProgram();
}
void CHalvoVST::selectPreset(int index) {
  programs.selectPreset(index);
}
void CHalvoVST::setPresetName(const char* name) {
  programs.setPresetName(name);
}
void CHalvoVST::getPresetName(char* text) {
  programs.getPresetName(text);
}
bool CHalvoVST::getPresetNameIndexed(int index, char* text) {
  return programs.getPresetNameIndexed(index, text);
}
int CHalvoVST::getCurrentPreset() {
  return programs.getCurrentPreset();
}
void CHalvoVST::nextPreset() {
  programs.nextPreset();
}
void CHalvoVST::previousPreset() {
  programs.previousPreset();
}

void CHalvoVST::setNormalized(int index, float x) {
  parameters.setNormalized(index, x);
}
float CHalvoVST::getNormalized(int index) {
  return parameters.getNormalized(index);
}
float CHalvoVST::mapStoredValue(int index) {
  return parameters.mapStoredValue(index);
}
float CHalvoVST::toNormalized(int index, float v) {
  return parameters.toNormalized(index, v);
}
float CHalvoVST::toReal(int index, float x) {
  return parameters.toReal(index, x);
}

bool CHalvoVST::savePresetFile(char* path) {
  return programs.savePresetFile(path).saved();
}
bool CHalvoVST::loadPresetFile(int index, const char* path) {
  return programs.loadPresetFile(index, path);
}
int CHalvoVST::loadPresetFolder(const char* folder) {
  return programs.loadPresetFolder(folder);
}

void CHalvoVST::automateParameter(int index, float value) {
  setParameterAutomated(index, value);
}
float CHalvoVST::parameterValue(int index) {
  return getParameter(index);
}
void CHalvoVST::beginParameterEdit(int index) {
  beginEdit(index);
}
void CHalvoVST::endParameterEdit(int index) {
  endEdit(index);
}
ProgramStore& CHalvoVST::programStore() {
  return programs;
}
void CHalvoVST::displayChanged() {
  updateDisplay();
}

// Each value is set, then set again and reported to the host.
void CHalvoVST::applyProgramParameter(int index, float value) {
  setParameter(index, value);
  setParameterAutomated(index, value);
}

float CHalvoVST::currentProgramParameter(int index) {
  return getParameter(index);
}
void CHalvoVST::programDisplayChanged() {
  updateDisplay();
}

void CHalvoVST::programApplied() {
  if (editorIsOpen()) refreshEditorPresetName();
}
