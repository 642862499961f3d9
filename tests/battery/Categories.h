// The battery's eight categories. Each takes the loaded library and the level, drives fresh
// effects through the exported entry only, and returns what ran and what it found.
#pragma once

#include <string>

#include "tests/battery/BatteryLevel.h"
#include "tests/battery/CategoryResult.h"
#include "tests/battery/PluginModule.h"

struct BatteryContext {
  const BatteryLevel& level;
  PluginModule& module;  // loaded; a category that unloads it loads it again before returning
  std::string libraryPath;
};

/// The documented bounds of the texts the library writes to host buffers, NUL included.
constexpr int kParameterTextBytes = 16;
constexpr int kProgramNameBytes = 24;
constexpr int kEffectNameBytes = 32;
constexpr int kVendorBytes = 64;
constexpr int kProductBytes = 64;

/// The editor's meter read-outs, answered by getParameter.
constexpr int kMeterReadouts[] = {15, 16, 17};

CategoryResult runLifecycle(BatteryContext& context);
CategoryResult runTexts(BatteryContext& context);
CategoryResult runAudio(BatteryContext& context);
CategoryResult runAutomation(BatteryContext& context);
CategoryResult runThreads(BatteryContext& context);
CategoryResult runEditor(BatteryContext& context);
CategoryResult runRealtime(BatteryContext& context);
CategoryResult runBadInput(BatteryContext& context);
