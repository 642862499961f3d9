#include "tests/battery/BatteryLevel.h"

namespace {

const BatteryLevel kLevels[] = {
    {"quick", 25, 200, 4096, 2000, 20, 300, 10, 2000, 2048, true},
    {"thorough", 1000, 1000, 0, 50000, 500, 5000, 100, 50000, 44100, true},
};

}  // namespace

const BatteryLevel* findBatteryLevel(const std::string& name) {
  for (const BatteryLevel& level : kLevels)
    if (name == level.name) return &level;
  return nullptr;
}
