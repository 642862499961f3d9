// Category 1: creating and closing effects many times, cold (library loaded each time) and warm,
// with memory and handle counts compared, and the call orders hosts are known to use.
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/battery/BatteryHost.h"
#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/PluginInstance.h"
#include "tests/battery/ProcessStats.h"
#include "tests/battery/Renderer.h"
#include "tests/battery/SanitizerReports.h"

namespace {

enum class Step { Open, Rate, OtherRate, Block, OtherBlock, Resume, Suspend, Process, BigProcess, Close };

struct CallOrder {
  const char* name;
  std::initializer_list<Step> steps;
};

// What hosts do in practice, not only what the interface describes. Every order ends with
// effClose, and processing is checked wherever it happens.
const CallOrder kCallOrders[] = {
    {"scan without effOpen", {Step::Close}},
    {"scan", {Step::Open, Step::Close}},
    {"usual",
     {Step::Open, Step::Rate, Step::Block, Step::Resume, Step::Process, Step::Process, Step::Suspend,
      Step::Close}},
    {"block size before sample rate",
     {Step::Open, Step::Block, Step::Rate, Step::Resume, Step::Process, Step::Suspend, Step::Close}},
    {"no sample rate", {Step::Open, Step::Block, Step::Resume, Step::Process, Step::Suspend, Step::Close}},
    {"nothing set", {Step::Open, Step::Resume, Step::Process, Step::Suspend, Step::Close}},
    {"processing before effMainsChanged",
     {Step::Open, Step::Rate, Step::Block, Step::Process, Step::Resume, Step::Process, Step::Suspend,
      Step::Close}},
    {"suspend/resume three times mid-stream",
     {Step::Open, Step::Rate, Step::Block, Step::Resume, Step::Process, Step::Suspend, Step::Resume,
      Step::Process, Step::Suspend, Step::Resume, Step::Process, Step::Suspend, Step::Resume, Step::Process,
      Step::Suspend, Step::Close}},
    {"rate and block changed between runs",
     {Step::Open, Step::Rate, Step::Block, Step::Resume, Step::Process, Step::Suspend, Step::OtherRate,
      Step::OtherBlock, Step::Resume, Step::BigProcess, Step::Suspend, Step::Close}},
    {"rate changed while running",
     {Step::Open, Step::Rate, Step::Block, Step::Resume, Step::Process, Step::OtherRate, Step::Process,
      Step::Suspend, Step::Close}},
    {"closed while running", {Step::Open, Step::Rate, Step::Block, Step::Resume, Step::Process, Step::Close}},
    {"resumed twice, suspended twice",
     {Step::Open, Step::Rate, Step::Block, Step::Resume, Step::Resume, Step::Process, Step::Suspend,
      Step::Suspend, Step::Close}},
};

constexpr int kBlock = 512;
constexpr int kBigBlock = 2048;

/// Runs one order on a new effect; returns the number of processReplacing calls made.
int runOrder(const PluginModule& module, const CallOrder& order, CategoryResult& result) {
  PluginInstance plugin(module.create());
  if (!plugin.valid()) {
    result.fail(format("entry returned null in \"%s\"", order.name));
    return 0;
  }
  Renderer renderer(kBigBlock);
  StereoSignal input = signals::noise(kBigBlock, 0.5f, 7);
  StereoSignal output;
  int calls = 0;
  for (Step step : order.steps) {
    switch (step) {
      case Step::Open:
        plugin.dispatch(effOpen);
        break;
      case Step::Rate:
        plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 48000.0f);
        break;
      case Step::OtherRate:
        plugin.dispatch(effSetSampleRate, 0, 0, nullptr, 96000.0f);
        break;
      case Step::Block:
        plugin.dispatch(effSetBlockSize, 0, kBlock);
        break;
      case Step::OtherBlock:
        plugin.dispatch(effSetBlockSize, 0, kBigBlock);
        break;
      case Step::Resume:
        plugin.resume();
        break;
      case Step::Suspend:
        plugin.suspend();
        break;
      case Step::Process:
      case Step::BigProcess: {
        const int frames = step == Step::Process ? kBlock : kBigBlock;
        renderer.render(plugin, input, 0, frames, output, BlockPlan{frames});
        SampleScan scan;
        scan.add(output, 0, frames);
        if (scan.unwritten) result.fail(format("outputs not written in \"%s\"", order.name));
        if (scan.nonFinite) result.fail(format("non-finite output in \"%s\"", order.name));
        ++calls;
        break;
      }
      case Step::Close:
        plugin.close();
        break;
    }
  }
  if (renderer.faults.writesPastBlock) result.fail(format("wrote past the block in \"%s\"", order.name));
  if (renderer.faults.inputsModified) result.fail(format("modified its inputs in \"%s\"", order.name));
  return calls;
}

void checkIdentity(const PluginModule& module, CategoryResult& result) {
  PluginInstance plugin(module.create());
  if (!plugin.valid()) {
    result.fail("entry returned null for a VST 2.4 host");
    return;
  }
  const AEffect& e = *plugin.effect();
  if (e.magic != kEffectMagic) result.fail("AEffect magic is not 'VstP'");
  if (!e.dispatcher || !e.setParameter || !e.getParameter || !e.processReplacing)
    result.fail("AEffect entry pointers missing");
  if (!(e.flags & effFlagsCanReplacing)) result.fail("effFlagsCanReplacing not set");
  if (e.numInputs != 2 || e.numOutputs != 2)
    result.fail(format("%d in / %d out, not 2/2", e.numInputs, e.numOutputs));
  if (e.numParams <= 0 || e.numPrograms < 0) result.fail("parameter or program count invalid");
}

struct CycleFigures {
  long long memoryDelta;
  long handleDelta;
};

/// create, effOpen, effClose; cold cycles also load and unload the library around it.
CycleFigures cycle(BatteryContext& context, int cycles, bool cold, CategoryResult& result) {
  auto once = [&] {
    if (cold && !context.module.load(context.libraryPath)) {
      result.fail("library failed to load again: " + context.module.error());
      return false;
    }
    PluginInstance plugin(context.module.create());
    if (!plugin.valid()) {
      result.fail("entry returned null during create/close cycles");
      return false;
    }
    plugin.dispatch(effOpen);
    plugin.close();
    if (cold) context.module.unload();
    return true;
  };
  // A few cycles first, so one-time set-up (loader tables, the runtime's first use) is not counted.
  for (int i = 0; i < 3; ++i)
    if (!once()) break;
  const processstats::Snapshot before = processstats::take();
  for (int i = 0; i < cycles; ++i)
    if (!once()) break;
  const processstats::Snapshot after = processstats::take();
  if (cold) context.module.load(context.libraryPath);
  return {after.memoryBytes - before.memoryBytes, after.handles - before.handles};
}

// A leak of one small block per cycle shows as more than this over the counted cycles.
constexpr long long kMemorySlackBytes = 64 * 1024;
// Loading and unloading costs the 32-bit MinGW C++ runtime about 350 bytes that it never gives
// back (an empty C++ DLL built with the same toolchain loses the same); a leak of the effect's
// own (its runtime's exception pool is 73 KB, an instance several KB) is far above this.
constexpr long long kColdSlackBytesPerLoad = 1024;
constexpr long kHandleSlack = 4;

void judge(const char* kind, int cycles, const CycleFigures& figures, CategoryResult& result) {
  const char* memoryWhat = "";
  const char* handleWhat = "";
  std::string text = format("%s x%d:", kind, cycles);
  if (processstats::memoryMeasured(&memoryWhat)) {
    text +=
        format(" %s %+lld (%lld per cycle),", memoryWhat, figures.memoryDelta, figures.memoryDelta / cycles);
    const long long slack =
        kMemorySlackBytes + (std::string(kind) == "cold" ? kColdSlackBytesPerLoad * cycles : 0);
    if (figures.memoryDelta > slack)
      result.fail(format("%s cycles: memory grew by %lld bytes (%lld per cycle)", kind, figures.memoryDelta,
                         figures.memoryDelta / cycles));
  }
  if (processstats::handlesMeasured(&handleWhat)) {
    text += format(" %s %+ld", handleWhat, figures.handleDelta);
    if (figures.handleDelta > kHandleSlack)
      result.fail(format("%s cycles: %ld handles not returned", kind, figures.handleDelta));
  }
  result.note(text);
}

}  // namespace

CategoryResult runLifecycle(BatteryContext& context) {
  CategoryResult result(1, "lifecycle");
  const long badBefore = BatteryHost::badEffectPointers();
  checkIdentity(context.module, result);

  BatteryHost::setVersionAnswer(0);
  AEffect* refused = context.module.create();
  BatteryHost::setVersionAnswer(kVstVersion);
  if (refused) {
    result.fail("entry created an effect for a host answering version 0");
    PluginInstance cleanup(refused);
  }

  int processCalls = 0;
  for (const CallOrder& order : kCallOrders) processCalls += runOrder(context.module, order, result);

  const int cold = context.level.coldCycles;
  const int warm = context.level.warmCycles;
  const CycleFigures coldFigures = cycle(context, cold, true, result);
  const CycleFigures warmFigures = cycle(context, warm, false, result);
  judge("cold", cold, coldFigures, result);
  judge("warm", warm, warmFigures, result);

  const long bad = BatteryHost::badEffectPointers() - badBefore;
  if (bad) result.fail(format("%ld host callbacks without a valid AEffect", bad));
  const char* memoryWhat = "";
  if (!processstats::memoryMeasured(&memoryWhat)) result.note(memoryWhat);

  result.ran(format("%d cold + %d warm create/close", cold, warm));
  result.ran(format("%d call orders (%d process calls)",
                    static_cast<int>(sizeof kCallOrders / sizeof kCallOrders[0]), processCalls));
  result.ran("version-0 host refused");
  return result;
}
