// The effect object: construction in the order the programs and the host rely on, identity and
// capabilities.
#include "plugin/CHalvoVST.h"

#include <cmath>
#include <cstring>

#include "parameters/ParameterDefinitions.h"

namespace {

struct CanDoAnswer {
  const char* text;
  VstInt32 answer;  // 1 yes, -1 no
};

const CanDoAnswer kCanDoAnswers[] = {
    {"sendVstEvents", -1},     {"sendVstMidiEvent", -1},    {"sendVstTimeInfo", -1},
    {"receiveVstEvents", -1},  {"receiveVstMidiEvent", -1}, {"receiveVstTimeInfo", 1},
    {"offline", -1},           {"plugAsChannelInsert", 1},  {"plugAsSend", 1},
    {"mixDryWet", -1},         {"noRealTime", -1},          {"multipass", -1},
    {"metapass", -1},          {"1in1out", 1},              {"1in2out", 1},
    {"2in1out", -1},           {"2in2out", 1},              {"2in4out", -1},
    {"4in2out", -1},           {"4in4out", -1},             {"4in8out", -1},
    {"8in4out", -1},           {"8in8out", -1},             {"midiProgramNames", -1},
    {"conformsToWindowRules", -1}, {"bypass", -1},
};

const char kEffectName[] = "Veltran";
const char kVendorName[] = "Halvo";
constexpr VstInt32 kVendorVersion = 1000;
constexpr int kMinimumSampleRate = 44100;

}  // namespace

CHalvoVST::CHalvoVST(audioMasterCallback audioMaster)
    : AudioEffectX(audioMaster, 1, kNumParameters), compressor(getSampleRate()) {
  setNumInputs(2);
  setNumOutputs(2);
  setUniqueID(kUniqueID);
  const int truncatedRate = static_cast<int>(getSampleRate());
  integerSampleRate = truncatedRate < kMinimumSampleRate ? kMinimumSampleRate : truncatedRate;

  parameters = new ParameterRecord[kNumParameters];
  createEditor();  // the editor's base attaches it with setEditor

  presetRecords = new PresetRecord[kNumPresetRecords]();
  presetCount = 0;
  for (int i = 0; i < 2; ++i) {
    PresetRecord& record = presetRecords[i];
    record.tag = 0;
    std::strcpy(record.name, "Untitled");
    for (float& value : record.values) value = 0.0f;
  }
  currentPreset = 1;
  presetFolder[0] = 0;
  programName[0] = 0;

  inputPeakLeft = inputPeakRight = outputPeakLeft = outputPeakRight = gainReductionPeak = 0.0f;
  bypassValue = 0.0f;
  makeupGain = 1.0f;

  for (int i = 0; i < kNumParameters; ++i) {
    ParameterRecord& record = parameters[i];
    record.name[0] = 0;
    record.label[0] = 0;
    record.value.store(0.0f, std::memory_order_relaxed);
    record.unit = record.curve = 0;
    record.minValue = record.maxValue = record.defaultValue = record.exponent = 0.0f;
  }

  // Kept from construction on; at other sample rates the meters fall faster or slower.
  meterDecay = 1.0 / std::pow(10.0, 1.0 / integerSampleRate);

  for (int i = 0; i < kNumParameters; ++i) {
    const ParameterDefinition& d = kParameterDefinitions[i];
    defineParameter(i, d.name, d.unit, d.minValue, d.maxValue, d.defaultValue, d.curve, d.exponent);
  }
  std::strcpy(factoryName, "Factory Setting");
  loadFactoryProgram();
}

CHalvoVST::~CHalvoVST() {
  delete[] parameters;
  parameters = nullptr;
  delete[] presetRecords;
  presetRecords = nullptr;
}

VstInt32 CHalvoVST::getGetTailSize() { return 1; }

bool CHalvoVST::getEffectName(char* name) {
  std::strcpy(name, kEffectName);
  return true;
}

bool CHalvoVST::getVendorString(char* text) {
  std::strcpy(text, kVendorName);
  return true;
}

bool CHalvoVST::getProductString(char* text) {
  std::strcpy(text, kEffectName);
  return true;
}

VstInt32 CHalvoVST::getVendorVersion() { return kVendorVersion; }

VstInt32 CHalvoVST::canDo(char* text) {
  for (const CanDoAnswer& entry : kCanDoAnswers)
    if (std::strcmp(text, entry.text) == 0) return entry.answer;
  return -1;
}

VstInt32 CHalvoVST::getPlugCategory() { return kPlugCategEffect; }
