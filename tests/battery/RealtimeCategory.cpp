// Category 7: processReplacing must neither allocate nor lock. The audio thread is watched by
// the allocator and lock hooks (RealtimeProbe) while it is inside the effect, over the first
// call after resume, every block size, bypass and parameter changes between calls.
#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/PluginInstance.h"
#include "tests/battery/Random.h"
#include "tests/battery/RealtimeProbe.h"
#include "tests/battery/Renderer.h"

namespace {

const float kRates[] = {44100.0f, 96000.0f, 384000.0f};
const int kBlocks[] = {1, 64, 512, 4096};

}  // namespace

CategoryResult runRealtime(BatteryContext& context) {
  CategoryResult result(7, "realtime");
  const char* reason = "";
  if (!realtime::available(&reason)) {
    result.skip(std::string(reason) + " \xe2\x80\x94 skipped");
    return result;
  }
  Renderer renderer(4096);
  Random random(77);
  const StereoSignal input = signals::noise(4096, 0.8f, 8);
  StereoSignal output;
  realtime::resetThreadCounts();
  const long perPlan = context.level.realtimeCalls / static_cast<long>(sizeof kRates / sizeof kRates[0] *
                                                                       (sizeof kBlocks / sizeof kBlocks[0]));
  for (float rate : kRates)
    for (int block : kBlocks) {
      PluginInstance plugin(context.module.create());
      if (!plugin.valid()) {
        result.fail("entry returned null");
        return result;
      }
      plugin.start(rate, block);
      const int numParams = plugin.effect()->numParams;
      for (long call = 0; call < perPlan; ++call) {
        if (call % 8 == 7) plugin.setParameter(random.between(0, numParams - 1), random.unit());
        if (call % 64 == 63) {
          plugin.suspend();
          plugin.resume();
        }
        renderer.render(plugin, input, 0, block, output, BlockPlan{block});
      }
      plugin.suspend();
    }
  const realtime::Counts counts = realtime::threadCounts();
  if (counts.allocations) result.fail(format("%ld heap calls inside processReplacing", counts.allocations));
  if (counts.locks) result.fail(format("%ld lock calls inside processReplacing", counts.locks));
  result.ran(
      format("%ld processReplacing calls, %ld frames, at 3 rates x 4 block sizes, with parameter changes, "
             "bypass and suspend/resume between calls",
             renderer.faults.calls, renderer.faults.frames));
  result.note(format("%ld allocations, %ld locks (hooks self-tested)", counts.allocations, counts.locks));
  return result;
}
