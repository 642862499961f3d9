// Category 8: NaN, infinities and subnormals in the input. While a burst lasts the output may be
// anything; once it stops, the output and the editor's meter read-outs must be finite again
// within kRecoveryFrames, with and without a suspend/resume in between, processing or bypassed.
// Subnormal input must never give subnormal output while processing.
#include <algorithm>
#include <cmath>
#include <limits>

#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/PluginInstance.h"
#include "tests/battery/Renderer.h"

namespace {

constexpr int kRecoveryFrames = 256;
constexpr int kBlock = 64;
constexpr int kLeadFrames = 2048;
constexpr int kBypassIndex = 1;
constexpr int kMeterModeIndex = 8;
const float kMeterModes[] = {0.0f, 0.5f, 1.0f};

struct Burst {
  const char* name;
  float values[2];  // alternated sample by sample
};

const Burst kBursts[] = {
    {"NaN", {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN()}},
    {"+Inf", {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity()}},
    {"-Inf", {-std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}},
    {"+-Inf", {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}},
    {"subnormal", {1e-40f, -std::numeric_limits<float>::denorm_min()}},
};
const int kBurstLengths[] = {1, 64, 4096};

struct Case {
  const Burst& burst;
  int length;
  bool bothChannels;
  bool bypassed;
  bool suspendAfter;
};

std::string describe(const Case& c) {
  return format("%s x%d on %s%s%s", c.burst.name, c.length,
                c.bothChannels ? "both channels" : "the left channel", c.bypassed ? ", bypassed" : "",
                c.suspendAfter ? ", suspend/resume after" : "");
}

bool subnormalBurst(const Burst& burst) {
  return std::fpclassify(burst.values[0]) == FP_SUBNORMAL;
}

/// Meter read-outs in every meter mode must be finite.
bool metersFinite(PluginInstance& plugin) {
  bool finite = true;
  for (float mode : kMeterModes) {
    plugin.setParameter(kMeterModeIndex, mode);
    for (int readout : kMeterReadouts) finite = finite && std::isfinite(plugin.getParameter(readout));
  }
  return finite;
}

/// Returns the frames until the output was finite again after the burst, or -1 if never.
long runCase(BatteryContext& context, const Case& c, Renderer& renderer, CategoryResult& result) {
  PluginInstance plugin(context.module.create());
  if (!plugin.valid()) {
    result.fail("entry returned null");
    return -1;
  }
  plugin.start(44100.0f, kBlock);
  plugin.setParameter(2, 0.5f);  // a threshold the noise crosses, so the detector works
  plugin.setParameter(kBypassIndex, c.bypassed ? 1.0f : 0.0f);

  const int tail = context.level.badInputTailFrames;
  StereoSignal input = signals::noise(kLeadFrames + c.length + tail, 0.5f, 12);
  for (int i = 0; i < c.length; ++i) {
    input.left[kLeadFrames + i] = c.burst.values[i % 2];
    if (c.bothChannels) input.right[kLeadFrames + i] = c.burst.values[(i + 1) % 2];
  }
  StereoSignal output;
  const size_t burstEnd = kLeadFrames + c.length;
  renderer.render(plugin, input, 0, burstEnd, output, BlockPlan{kBlock});
  if (c.suspendAfter) {
    plugin.suspend();
    plugin.resume();
  }
  renderer.render(plugin, input, burstEnd, kRecoveryFrames, output, BlockPlan{kBlock});
  const bool metersBack = metersFinite(plugin);
  renderer.render(plugin, input, burstEnd + kRecoveryFrames, tail - kRecoveryFrames, output,
                  BlockPlan{kBlock});
  const bool metersStay = metersFinite(plugin);

  SampleScan after;
  after.add(output, burstEnd, output.size());
  SampleScan all;
  all.add(output, 0, output.size());
  long recovered = after.lastBadEnd ? static_cast<long>(after.lastBadEnd - burstEnd) : 0;
  if (after.lastBadEnd == output.size()) recovered = -1;
  if (recovered < 0 || recovered > kRecoveryFrames)
    result.fail(format("output not finite within %d frames after %s", kRecoveryFrames, describe(c).c_str()));
  if (!metersBack || !metersStay)
    result.fail(
        format("meter read-outs not finite within %d frames after %s", kRecoveryFrames, describe(c).c_str()));
  if (!c.bypassed && all.subnormal) result.fail(format("subnormal output for %s", describe(c).c_str()));
  return recovered;
}

}  // namespace

CategoryResult runBadInput(BatteryContext& context) {
  CategoryResult result(8, "badinput");
  Renderer renderer(kBlock);
  int cases = 0;
  long worst = 0;
  int neverRecovered = 0;
  for (const Burst& burst : kBursts)
    for (int length : kBurstLengths)
      for (bool both : {false, true})
        for (bool bypassed : {false, true})
          for (bool suspendAfter : {false, true}) {
            if (subnormalBurst(burst) && suspendAfter) continue;
            const long recovered =
                runCase(context, Case{burst, length, both, bypassed, suspendAfter}, renderer, result);
            if (recovered < 0)
              ++neverRecovered;
            else
              worst = std::max(worst, recovered);
            ++cases;
          }
  result.ran(
      format("%d bursts (NaN, +Inf, -Inf, +-Inf, subnormal; 1/64/4096 frames; one or both channels; "
             "processing or bypassed; with and without suspend/resume), %d clean frames after each",
             cases, context.level.badInputTailFrames));
  result.note(format("slowest recovery %ld frames", worst));
  if (neverRecovered) result.note(format("%d bursts never recovered", neverRecovered));
  return result;
}
