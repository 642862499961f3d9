// The program store: the factory program, the preset records, stepping and the program name.
// No lock guards it: the editor's ui thread and the host's dispatcher thread use it.
#include <cstring>

#include "plugin/CHalvoVST.h"

namespace {

/// Copies at most 31 characters and a NUL into a 32-character name field.
void copyName(char* field, const char* name) {
  const size_t length = strnlen(name, 31);
  std::memcpy(field, name, length);
  field[length] = 0;
}

}  // namespace

void CHalvoVST::setProgramName(char* name) { copyName(programName, name); }

void CHalvoVST::getProgramName(char* text) { std::strcpy(text, programName); }

void CHalvoVST::applyProgram(const float* values, const char* name) {
  // Copied first: the name may be the current record's, and the values are passed on as stored.
  float program[kNumParameters];
  std::memcpy(program, values, sizeof program);
  char programTitle[32];
  copyName(programTitle, name);
  for (int i = 0; i < kNumParameters; ++i) {
    setParameter(i, program[i]);
    setParameterAutomated(i, program[i]);
  }
  setProgramName(programTitle);
  updateDisplay();
  if (editorIsOpen()) refreshEditorPresetName();
}

void CHalvoVST::loadFactoryProgram() {
  applyProgram(factoryValues, factoryName);
  currentPreset = 1;
}

void CHalvoVST::selectPreset(int index) {
  if (index < 2 || index >= presetCount) return;
  currentPreset = index;
  PresetRecord& record = presetRecords[index];
  record.tag = kUniqueID;
  applyProgram(record.values, record.name);
}

void CHalvoVST::setPresetName(const char* name) { copyName(presetRecords[currentPreset].name, name); }

void CHalvoVST::getPresetName(char* text) { std::strcpy(text, presetRecords[currentPreset].name); }

bool CHalvoVST::getPresetNameIndexed(int index, char* text) {
  if (index < 0 || index >= presetCount) return false;
  std::strcpy(text, presetRecords[index].name);
  return true;
}

int CHalvoVST::getCurrentPreset() { return currentPreset; }

void CHalvoVST::nextPreset() {
  if (presetCount <= 2) return;
  if (++currentPreset >= presetCount) currentPreset = 2;
  selectPreset(currentPreset);
  updateDisplay();
}

void CHalvoVST::previousPreset() {
  if (presetCount <= 2) return;
  if (--currentPreset < 2) currentPreset = presetCount - 1;
  selectPreset(currentPreset);
  updateDisplay();
}
