// A program store on its own: a stand-in for the effect that records what the store asks of it,
// and the store with its records open to the tests.
#pragma once

#include <cstring>
#include <vector>

#include "presets/CVeltranProgramStore.h"

/// Holds nine parameter values as the effect would, and counts the store's requests.
struct FakeEffect : CVeltranProgramHost {
  void applyProgramParameter(int index, float value) override {
    values[index] = value;
    applied.push_back(index);
  }
  float currentProgramParameter(int index) override { return values[index]; }
  void programDisplayChanged() override { ++displayUpdates; }
  void programApplied() override { ++programsApplied; }

  float values[kNumParameters] = {};
  std::vector<int> applied;  // parameter indices, in the order they were set
  int displayUpdates = 0;
  int programsApplied = 0;
};

struct ProbeStore : CVeltranProgramStore {
  explicit ProbeStore(CVeltranProgramHost& host) : CVeltranProgramStore(host) { ensureAllRecords(); }
  using CVeltranProgramStore::currentPreset;
  using CVeltranProgramStore::presetCount;
  using CVeltranProgramStore::presetRecords;
  PresetRecord& current() { return presetRecords[currentPreset]; }
};
