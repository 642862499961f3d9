// How hard the battery pushes: the quick level runs every category in CI time, the thorough
// level runs the full counts the published table is made from.
#pragma once

#include <string>

struct BatteryLevel {
  const char* name;
  int coldCycles;          // library loaded, effect created and closed, library unloaded
  int warmCycles;          // effect created and closed with the library staying loaded
  int audioSegmentFrames;  // frames per test signal segment; 0: half a second at each rate
  int automationBlocks;    // 32-frame blocks with a parameter change before each
  int fuzzRounds;          // rounds of random values for every parameter
  int threadMilliseconds;  // how long the three threads run concurrently
  int editorCycles;        // open/close cycles while other threads process and automate
  int realtimeCalls;       // processReplacing calls watched for allocations and locks
  int badInputTailFrames;  // clean frames processed after each burst
  bool allSampleRates;     // false: a representative subset of the rates
};

/// The level with this name, or null.
const BatteryLevel* findBatteryLevel(const std::string& name);
