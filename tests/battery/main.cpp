// vstbattery: validates a VST 2.4 effect library through its exported entry, the way the
// strictest plug-in validators do, one line per category.
//
//   vstbattery [--level quick|thorough] [--only name,name] <library>
//
// The last line is "battery: N passed, M failed" (skipped categories count as neither); the
// exit status is non-zero on any failure or when the library cannot be loaded.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>

#include "tests/battery/Categories.h"

#ifndef VSTBATTERY_TARGET
#define VSTBATTERY_TARGET "unknown"
#endif

namespace {

struct CategoryEntry {
  const char* name;
  CategoryResult (*run)(BatteryContext&);
};

const CategoryEntry kCategories[] = {
    {"lifecycle", runLifecycle},   {"texts", runTexts},       {"audio", runAudio},
    {"automation", runAutomation}, {"threads", runThreads},   {"editor", runEditor},
    {"realtime", runRealtime},     {"badinput", runBadInput},
};

bool selected(const std::string& only, const char* name) {
  if (only.empty()) return true;
  return ("," + only + ",").find(std::string(",") + name + ",") != std::string::npos;
}

int usage() {
  std::fprintf(stderr,
               "usage: vstbattery [--level quick|thorough] [--only name,name] <library>\ncategories:");
  for (const CategoryEntry& entry : kCategories) std::fprintf(stderr, " %s", entry.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string levelName = "quick";
  std::string only;
  std::string path;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--level") == 0 && i + 1 < argc)
      levelName = argv[++i];
    else if (std::strcmp(argv[i], "--only") == 0 && i + 1 < argc)
      only = argv[++i];
    else if (argv[i][0] == '-' || !path.empty())
      return usage();
    else
      path = argv[i];
  }
  const BatteryLevel* level = findBatteryLevel(levelName);
  if (path.empty() || level == nullptr) return usage();

  PluginModule module;
  if (!module.load(path)) {
    std::printf("vstbattery: cannot load %s: %s\nbattery: 0 passed, 1 failed\n", path.c_str(),
                module.error().c_str());
    return 1;
  }
  std::printf("vstbattery: level %s, target %s, library %s (entry %s)\n", level->name, VSTBATTERY_TARGET,
              path.c_str(), module.entryName());
  std::fflush(stdout);

  BatteryContext context{*level, module, path};
  int passed = 0, failed = 0;
  for (const CategoryEntry& entry : kCategories) {
    if (!selected(only, entry.name)) continue;
    const auto start = std::chrono::steady_clock::now();
    CategoryResult result = entry.run(context);
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("%s | %.1f s\n", result.line().c_str(), seconds);
    std::fflush(stdout);
    if (result.failed())
      ++failed;
    else if (!result.skipped())
      ++passed;
  }
  std::printf("battery: %d passed, %d failed\n", passed, failed);
  return failed ? 1 : 0;
}
