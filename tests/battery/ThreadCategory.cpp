// Category 5: the host's threads at once. One thread sets parameters, one renames the program,
// one reads parameters, meter read-outs, texts and the program name, and the audio thread
// processes, for a fixed time. Natively this
// runs under ThreadSanitizer too, where any report is a fault.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/PluginInstance.h"
#include "tests/battery/Random.h"
#include "tests/battery/Renderer.h"
#include "tests/battery/SanitizerReports.h"

namespace {

const VstInt32 kTextOpcodes[] = {effGetParamName, effGetParamLabel, effGetParamDisplay};
/// The names the renaming thread gives the program; the second is longer than a host's
/// program-name buffer takes.
const char* const kProgramNames[] = {"Vocal", "A Rather Long Program Name Here"};

struct ThreadCounts {
  std::atomic<long> sets{0};
  std::atomic<long> gets{0};
  std::atomic<long> texts{0};
  std::atomic<long> blocks{0};
  std::atomic<long> badValues{0};  // getParameter non-finite, or outside 0..1 for a parameter
  std::atomic<long> badTexts{0};   // a text without its NUL within the documented bound
  std::atomic<long> renames{0};
  std::atomic<long> tornNames{0};  // a program name that is none of the names set, whole
  std::atomic<long> badOutput{0};  // non-finite or unwritten output samples
};

void automate(PluginInstance& plugin, int numParams, const std::atomic<bool>& stop, ThreadCounts& counts) {
  Random random(1);
  while (!stop.load(std::memory_order_relaxed)) {
    plugin.setParameter(random.between(0, numParams - 1), random.unit());
    ++counts.sets;
  }
}

void renameProgram(PluginInstance& plugin, const std::atomic<bool>& stop, ThreadCounts& counts) {
  char name[64];
  for (long i = 0; !stop.load(std::memory_order_relaxed); ++i) {
    std::strcpy(name, kProgramNames[i % 2]);
    plugin.dispatch(effSetProgramName, 0, 0, name);
    ++counts.renames;
  }
}

/// Whether name is the effect's first name or one the renaming thread gave, as far as the
/// host's buffer holds it.
bool isProgramName(const char* name, const char* first) {
  if (std::strcmp(name, first) == 0) return true;
  for (const char* candidate : kProgramNames)
    if (std::strncmp(name, candidate, kProgramNameBytes - 1) == 0) return true;
  return false;
}

void read(PluginInstance& plugin, int numParams, const std::atomic<bool>& stop, ThreadCounts& counts,
          const std::string& firstName) {
  Random random(2);
  char text[kParameterTextBytes + 16];
  char name[kProgramNameBytes + 16];
  while (!stop.load(std::memory_order_relaxed)) {
    const int index = random.between(0, numParams - 1);
    const float value = plugin.getParameter(index);
    if (!(value >= 0.0f && value <= 1.0f)) ++counts.badValues;
    for (int readout : kMeterReadouts)
      if (!std::isfinite(plugin.getParameter(readout))) ++counts.badValues;
    counts.gets += 4;
    for (VstInt32 opcode : kTextOpcodes) {
      std::memset(text, 0x7f, sizeof text);
      plugin.dispatch(opcode, index, 0, text);
      if (std::memchr(text, 0, kParameterTextBytes) == nullptr) ++counts.badTexts;
    }
    std::memset(name, 0x7f, sizeof name);
    plugin.dispatch(effGetProgramName, 0, 0, name);
    if (std::memchr(name, 0, kProgramNameBytes) == nullptr)
      ++counts.badTexts;
    else if (!isProgramName(name, firstName.c_str()))
      ++counts.tornNames;
    counts.texts += 4;
  }
}

void process(PluginInstance& plugin, const std::atomic<bool>& stop, ThreadCounts& counts) {
  constexpr int kBlock = 256;
  Renderer renderer(kBlock);
  const StereoSignal input = signals::noise(kBlock * 16, 0.8f, 3);
  StereoSignal output;
  size_t at = 0;
  while (!stop.load(std::memory_order_relaxed)) {
    renderer.render(plugin, input, at, kBlock, output, BlockPlan{kBlock});
    SampleScan scan;
    scan.add(output, at, at + kBlock);
    counts.badOutput += scan.nonFinite + scan.unwritten;
    at = (at + kBlock) % input.size();
    ++counts.blocks;
  }
}

}  // namespace

CategoryResult runThreads(BatteryContext& context) {
  CategoryResult result(5, "threads");
  PluginInstance plugin(context.module.create());
  if (!plugin.valid()) {
    result.fail("entry returned null");
    return result;
  }
  plugin.start(48000.0f, 256);
  const int numParams = plugin.effect()->numParams;
  const long reportsBefore = sanitizer::threadSanitizerReports();

  ThreadCounts counts;
  std::atomic<bool> stop{false};
  char firstName[kProgramNameBytes + 16] = {};
  plugin.dispatch(effGetProgramName, 0, 0, firstName);
  std::thread audio(process, std::ref(plugin), std::cref(stop), std::ref(counts));
  std::thread automation(automate, std::ref(plugin), numParams, std::cref(stop), std::ref(counts));
  std::thread reader(read, std::ref(plugin), numParams, std::cref(stop), std::ref(counts),
                     std::string(firstName));
  std::thread renamer(renameProgram, std::ref(plugin), std::cref(stop), std::ref(counts));
  std::this_thread::sleep_for(std::chrono::milliseconds(context.level.threadMilliseconds));
  stop = true;
  audio.join();
  automation.join();
  reader.join();
  renamer.join();
  plugin.suspend();
  plugin.close();

  if (counts.badValues)
    result.fail(format("%ld getParameter answers non-finite or outside 0..1", counts.badValues.load()));
  if (counts.badTexts) result.fail(format("%ld texts without a NUL in bounds", counts.badTexts.load()));
  if (counts.tornNames)
    result.fail(format("%ld program names read half old, half new", counts.tornNames.load()));
  if (counts.badOutput)
    result.fail(format("%ld non-finite or unwritten output samples", counts.badOutput.load()));
  const long reports = sanitizer::threadSanitizerReports() - reportsBefore;
  if (reports) result.fail(format("%ld ThreadSanitizer reports", reports));

  result.ran(
      format("%d ms: %ld setParameter, %ld getParameter, %ld text calls, %ld program renames, %ld "
             "256-frame blocks",
             context.level.threadMilliseconds, counts.sets.load(), counts.gets.load(), counts.texts.load(),
             counts.renames.load(), counts.blocks.load()));
  result.note(sanitizer::threadSanitizerActive() ? format("ThreadSanitizer: %ld reports", reports)
                                                 : std::string("ThreadSanitizer not in this build"));
  return result;
}
