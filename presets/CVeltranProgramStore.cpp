// The program store: the factory program, the preset records, stepping and the program name.
#include "presets/CVeltranProgramStore.h"

#include <cstring>

#include "parameters/CVeltranParameterTable.h"
#include "parameters/EffectIdentity.h"

namespace {

/// Copies at most 31 characters and a NUL into a 32-character name field.
void copyName(char* field, const char* name) {
  const size_t length = strnlen(name, 31);
  std::memcpy(field, name, length);
  field[length] = 0;
}

PresetRecord untitledRecord() {
  PresetRecord record{};
  std::strcpy(record.name, identity::kUntitledName);
  return record;
}

}  // namespace

CVeltranProgramStore::CVeltranProgramStore(CVeltranProgramHost& host)
    : host(host), presetRecords(2, untitledRecord()) {
  std::strcpy(factoryName, identity::kFactoryProgramName);
  for (float& value : factoryValues) value = 0.0f;
  presetFolder[0] = 0;
  programName[0] = 0;
}

void CVeltranProgramStore::setDefaultValue(int index, float value) {
  if (!isParameterIndex(index)) return;
  presetRecords[0].values[index] = value;
  factoryValues[index] = value;
}

void CVeltranProgramStore::setProgramName(const char* name) {
  std::lock_guard<std::mutex> hold(programNameLock);
  copyName(programName, name);
}

void CVeltranProgramStore::getProgramName(char* text) const {
  std::lock_guard<std::mutex> hold(programNameLock);
  std::strcpy(text, programName);
}

void CVeltranProgramStore::applyProgram(const float* values, const char* name) {
  // Copied first: the name may be the current record's, and the values are passed on as stored.
  float program[kNumParameters];
  std::memcpy(program, values, sizeof program);
  char programTitle[32];
  copyName(programTitle, name);
  // A value the parameter refuses (NaN, infinite: a damaged or hostile file) is neither applied
  // nor reported to the host; the parameter keeps its setting. The others go on as stored.
  for (int i = 0; i < kNumParameters; ++i)
    if (acceptsPosition(i, program[i])) host.applyProgramParameter(i, program[i]);
  setProgramName(programTitle);
  host.programDisplayChanged();
  host.programApplied();
}

void CVeltranProgramStore::loadFactoryProgram() {
  applyProgram(factoryValues, factoryName);
  currentPreset = 1;
}

void CVeltranProgramStore::selectPreset(int index) {
  if (index < 2 || index >= presetCount) return;
  currentPreset = index;
  PresetRecord& record = presetRecords[index];
  record.tag = identity::kUniqueID;
  applyProgram(record.values, record.name);
}

void CVeltranProgramStore::setPresetName(const char* name) {
  copyName(presetRecords[currentPreset].name, name);
}

void CVeltranProgramStore::getPresetName(char* text) const {
  std::strcpy(text, presetRecords[currentPreset].name);
}

bool CVeltranProgramStore::getPresetNameIndexed(int index, char* text) const {
  if (index < 0 || index >= presetCount) return false;
  std::strcpy(text, presetRecords[index].name);
  return true;
}

const PresetRecord& CVeltranProgramStore::getRecord(int index) const {
  static const PresetRecord kEmpty{};
  return index >= 0 && index < static_cast<int>(presetRecords.size()) ? presetRecords[index] : kEmpty;
}

void CVeltranProgramStore::nextPreset() {
  if (presetCount <= 2) return;
  if (++currentPreset >= presetCount) currentPreset = 2;
  selectPreset(currentPreset);
  host.programDisplayChanged();
}

void CVeltranProgramStore::previousPreset() {
  if (presetCount <= 2) return;
  if (--currentPreset < 2) currentPreset = presetCount - 1;
  selectPreset(currentPreset);
  host.programDisplayChanged();
}

void CVeltranProgramStore::ensureAllRecords() {
  if (presetRecords.size() < kNumPresetRecords) presetRecords.resize(kNumPresetRecords, PresetRecord{});
}
