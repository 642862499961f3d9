// The program store: the factory program, selecting and stepping through presets, names.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "StoreFixture.h"
#include "parameters/EffectIdentity.h"

namespace {

class CVeltranProgramStore : public ::testing::Test {
protected:
  void SetUp() override {
    for (int i = 0; i < kNumParameters; ++i) effect.setDefaultValue(i, 0.5f);
  }
  // Fills records 2.. with presets named "P2", "P3", ... whose Threshold is index / 10.
  void loadPresets(int presets) {
    for (int i = 2; i < 2 + presets; ++i) {
      PresetRecord& record = effect.presetRecords[i];
      record.tag = 0;
      std::snprintf(record.name, sizeof record.name, "P%d", i);
      std::memcpy(record.values, effect.getFactoryValues(), sizeof record.values);
      record.values[kThreshold] = i / 10.0f;
    }
    effect.presetCount = presets ? 2 + presets : 0;
  }
  std::string programName() {
    char text[256];
    effect.getProgramName(text);
    return text;
  }

  FakeEffect host;
  ProbeStore effect{host};
};

TEST_F(CVeltranProgramStore, AfterConstruction) {
  EXPECT_EQ(programName(), "");  // the effect applies the factory program right after
  effect.loadFactoryProgram();
  EXPECT_EQ(programName(), "Factory Setting");
  EXPECT_EQ(effect.getCurrentPreset(), 1);
  EXPECT_EQ(effect.getPresetCount(), 0);
  char name[256];
  effect.getPresetName(name);
  EXPECT_STREQ(name, "Untitled");
  effect.nextPreset();
  effect.previousPreset();
  effect.selectPreset(2);
  EXPECT_EQ(effect.getCurrentPreset(), 1);
  EXPECT_EQ(programName(), "Factory Setting");
}

TEST_F(CVeltranProgramStore, SelectAppliesValuesNameAndTagAndReportsEachParameter) {
  loadPresets(3);
  effect.selectPreset(3);
  EXPECT_EQ(effect.getCurrentPreset(), 3);
  EXPECT_EQ(programName(), "P3");
  EXPECT_FLOAT_EQ(host.values[kThreshold], 0.3f);
  EXPECT_EQ(effect.presetRecords[3].tag, identity::kUniqueID);
  EXPECT_EQ(host.applied, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}));  // in index order
  EXPECT_EQ(host.displayUpdates, 1);
  EXPECT_EQ(host.programsApplied, 1);
}

TEST_F(CVeltranProgramStore, SelectRefusesRecordsOutsideThePresets) {
  loadPresets(2);
  for (int index : {-1, 0, 1, 4, 511}) {
    effect.selectPreset(index);
    EXPECT_EQ(effect.getCurrentPreset(), 1) << index;
  }
}

TEST_F(CVeltranProgramStore, SteppingWraps) {
  loadPresets(3);  // records 2, 3, 4
  const int forward[] = {2, 3, 4, 2};
  for (int expected : forward) {
    effect.nextPreset();
    EXPECT_EQ(effect.getCurrentPreset(), expected);
  }
  effect.loadFactoryProgram();
  EXPECT_EQ(effect.getCurrentPreset(), 1);
  effect.previousPreset();
  EXPECT_EQ(effect.getCurrentPreset(), 4);
  host.displayUpdates = 0;
  effect.previousPreset();
  EXPECT_EQ(host.displayUpdates, 2);  // the apply's and the step's own
}

TEST_F(CVeltranProgramStore, OnePresetIsReachedFromBothArrows) {
  loadPresets(1);
  for (int i = 0; i < 3; ++i) {
    effect.nextPreset();
    EXPECT_EQ(effect.getCurrentPreset(), 2);
    effect.previousPreset();
    EXPECT_EQ(effect.getCurrentPreset(), 2);
  }
}

TEST_F(CVeltranProgramStore, IndexBeyondAShrunkenList) {
  loadPresets(4);
  effect.selectPreset(5);
  loadPresets(2);  // records 2, 3: the current index 5 now lies beyond the list
  effect.previousPreset();
  EXPECT_EQ(effect.getCurrentPreset(), 4);
  EXPECT_EQ(programName(), "P5");  // nothing selected yet
  effect.previousPreset();
  EXPECT_EQ(effect.getCurrentPreset(), 3);
  EXPECT_EQ(programName(), "P3");
  effect.selectPreset(3);
  loadPresets(1);
  effect.nextPreset();
  EXPECT_EQ(effect.getCurrentPreset(), 2);
}

TEST_F(CVeltranProgramStore, HostRenamesTheProgramNotTheRecord) {
  effect.setProgramName("Live Vocal");
  EXPECT_EQ(programName(), "Live Vocal");
  char record[256];
  effect.getPresetName(record);
  EXPECT_STREQ(record, "Untitled");
}

TEST_F(CVeltranProgramStore, NamesAreCutTo31Characters) {
  const std::string longName(40, 'x');
  effect.setPresetName(longName.c_str());
  char text[256];
  effect.getPresetName(text);
  EXPECT_EQ(std::string(text), longName.substr(0, 31));
}

TEST_F(CVeltranProgramStore, IndexedNames) {
  loadPresets(2);
  char text[256] = "untouched";
  EXPECT_FALSE(effect.getPresetNameIndexed(-1, text));
  EXPECT_FALSE(effect.getPresetNameIndexed(4, text));
  EXPECT_STREQ(text, "untouched");
  EXPECT_TRUE(effect.getPresetNameIndexed(3, text));
  EXPECT_STREQ(text, "P3");
}

TEST_F(CVeltranProgramStore, FactoryKeepsRecordOneAndAppliesAgain) {
  loadPresets(2);
  effect.selectPreset(2);
  host.applied.clear();
  effect.loadFactoryProgram();
  EXPECT_EQ(effect.getCurrentPreset(), 1);
  EXPECT_EQ(programName(), "Factory Setting");
  EXPECT_EQ(host.values[kThreshold], 0.5f);
  EXPECT_EQ(host.applied.size(), 9u);
  char record[256];
  effect.getPresetName(record);
  EXPECT_STREQ(record, "Untitled");
}

// A preset's value that its parameter refuses is not passed on at all, so the host hears nothing
// of it; a finite value outside 0..1 is passed on as stored.
TEST_F(CVeltranProgramStore, RefusedValuesOfAPresetAreNotApplied) {
  loadPresets(1);
  float* values = effect.presetRecords[2].values;
  values[kBypass] = std::nanf("");
  values[kRatio] = -std::numeric_limits<float>::infinity();
  values[kAttack] = 1e30f;  // 1000^1e30 ms: reads back infinite
  values[kMakeup] = 10.0f;
  host.applied.clear();
  effect.selectPreset(2);
  const std::vector<int> applied = {kInternalUse, kThreshold, kRelease, kMakeup, kMode, kMeterMode};
  EXPECT_EQ(host.applied, applied);
  EXPECT_EQ(host.values[kMakeup], 10.0f);
  EXPECT_EQ(programName(), "P2");
}

}  // namespace
