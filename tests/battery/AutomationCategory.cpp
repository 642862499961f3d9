// Category 4: parameters changed while audio runs, and random values for every parameter.
// Values inside 0..1 must keep the output finite and getParameter within 0..1. Values outside
// 0..1 are a host's mistake the library need not honour, but it must not crash, and once valid
// values are back (and the host has suspended and resumed) the output must be finite again.
#include <cmath>
#include <limits>

#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/PluginInstance.h"
#include "tests/battery/Random.h"
#include "tests/battery/Renderer.h"

namespace {

constexpr int kAutomationBlock = 32;
constexpr int kFuzzBlock = 256;
constexpr int kRecoveryFrames = 4096;

const float kHostileValues[] = {-1e30f,
                                -1000.0f,
                                -1.0f,
                                -1e-6f,
                                1.000001f,
                                2.0f,
                                1000.0f,
                                1e30f,
                                std::numeric_limits<float>::infinity(),
                                -std::numeric_limits<float>::infinity(),
                                std::numeric_limits<float>::quiet_NaN(),
                                1e-40f};

/// Renders frames of noise, one call of `block` frames at a time, and scans the output.
SampleScan renderNoise(PluginInstance& plugin, Renderer& renderer, int frames, int block, uint32_t seed) {
  StereoSignal input = signals::noise(frames, 0.8f, seed);
  StereoSignal output;
  renderer.render(plugin, input, 0, frames, output, BlockPlan{block});
  SampleScan scan;
  scan.add(output, 0, output.size());
  return scan;
}

void checkParameterRange(PluginInstance& plugin, int index, CategoryResult& result) {
  const float value = plugin.getParameter(index);
  if (!(value >= 0.0f && value <= 1.0f))
    result.fail(format("getParameter(%d) = %g after a value inside 0..1", index, value));
}

}  // namespace

CategoryResult runAutomation(BatteryContext& context) {
  CategoryResult result(4, "automation");
  PluginInstance plugin(context.module.create());
  if (!plugin.valid()) {
    result.fail("entry returned null");
    return result;
  }
  plugin.start(44100.0f, 512);
  const int numParams = plugin.effect()->numParams;
  Renderer renderer(4096);
  Random random(31337);

  // A change before every 32-frame block, as a host's automation lane does.
  long changes = 0;
  for (int block = 0; block < context.level.automationBlocks; ++block) {
    const int index = random.between(0, numParams - 1);
    plugin.setParameter(index, random.unit());
    ++changes;
    SampleScan scan = renderNoise(plugin, renderer, kAutomationBlock, kAutomationBlock, block + 1);
    if (scan.nonFinite || scan.unwritten) result.fail("non-finite or unwritten output under automation");
    if (scan.subnormal) result.fail("subnormal output under automation");
    checkParameterRange(plugin, index, result);
  }

  // Random valid values for every parameter at once, then hostile values.
  long fuzzSets = 0, hostileSets = 0, hostileNonFinite = 0;
  for (int round = 0; round < context.level.fuzzRounds; ++round) {
    for (int index = 0; index < numParams; ++index) {
      const float value = round % 3 == 0 ? static_cast<float>(random.between(0, 1)) : random.unit();
      plugin.setParameter(index, value);
      ++fuzzSets;
      checkParameterRange(plugin, index, result);
    }
    SampleScan scan = renderNoise(plugin, renderer, kFuzzBlock, kFuzzBlock, round + 7);
    if (scan.nonFinite || scan.unwritten)
      result.fail("non-finite or unwritten output for values inside 0..1");
  }

  for (int round = 0; round < context.level.fuzzRounds; ++round) {
    for (int index = 0; index < numParams; ++index) {
      const bool hostile = random.between(0, 2) == 0;
      const size_t pick = random.between(0, sizeof kHostileValues / sizeof kHostileValues[0] - 1);
      plugin.setParameter(index, hostile ? kHostileValues[pick] : random.unit());
      hostileSets += hostile;
      const float readBack = plugin.getParameter(index);
      (void)readBack;  // any value, but the call must return
    }
    SampleScan scan = renderNoise(plugin, renderer, kFuzzBlock, kFuzzBlock, round + 11);
    if (scan.nonFinite) ++hostileNonFinite;
  }
  // Each hostile value alone, on a fresh effect: once valid values are back and the host has
  // suspended and resumed, the output must be finite again.
  long recoveryCases = 0;
  for (int index = 0; index < numParams; ++index)
    for (float value : kHostileValues) {
      PluginInstance single(context.module.create());
      single.start(44100.0f, 512);
      single.setParameter(index, value);
      renderNoise(single, renderer, 1024, 512, 21);
      single.setParameter(index, 0.5f);
      single.suspend();
      single.resume();
      SampleScan recovery = renderNoise(single, renderer, kRecoveryFrames, 512, 5);
      ++recoveryCases;
      if (!recovery.clean()) {
        result.fail(
            format("output still non-finite %d frames after parameter %d = %g was replaced by 0.5 and "
                   "the host suspended and resumed",
                   kRecoveryFrames, index, value));
      }
    }

  if (renderer.faults.writesPastBlock) result.fail("output written past the block");
  result.ran(format("%ld changes every %d frames", changes, kAutomationBlock));
  result.ran(format("%ld random values inside 0..1, %ld outside (NaN, +-Inf, +-1e30, subnormal, ...)",
                    fuzzSets, hostileSets));
  result.ran(
      format("%ld single hostile values each followed by valid values and suspend/resume", recoveryCases));
  result.note(format("%ld of %d blocks with values outside 0..1 gave non-finite output", hostileNonFinite,
                     context.level.fuzzRounds));
  return result;
}
