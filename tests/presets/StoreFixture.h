// A program store on its own: a stand-in for the effect that records what the store asks of it,
// and the store with its records open to the tests.
#pragma once

#include <cstring>
#include <vector>

#include "presets/ProgramStore.h"

/// Holds nine parameter values as the effect would, and counts the store's requests.
struct FakeEffect : ProgramHost {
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

struct ProbeStore : ProgramStore {
  explicit ProbeStore(ProgramHost& host) : ProgramStore(host) { ensureAllRecords(); }
  using ProgramStore::currentPreset;
  using ProgramStore::presetCount;
  using ProgramStore::presetRecords;
  PresetRecord& current() { return presetRecords[currentPreset]; }
};
