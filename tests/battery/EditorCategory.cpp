// Category 6: the editor through the entry point, as hosts misuse it: many open/close cycles
// while other threads process and automate, open twice, close twice, idle after close, and the
// host's window destroyed under an open editor. Runs only where the effect claims an editor and
// the target has a window backend for the host's parent window.
#include <atomic>
#include <thread>

#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/ParentWindow.h"
#include "tests/battery/PluginInstance.h"
#include "tests/battery/ProcessStats.h"
#include "tests/battery/Random.h"
#include "tests/battery/Renderer.h"

namespace {

constexpr int kIdlesPerOpen = 3;

/// effEditGetRect: the rectangle must exist and have a size.
bool editorSize(PluginInstance& plugin, int& width, int& height) {
  ERect* rect = nullptr;
  plugin.dispatch(effEditGetRect, 0, 0, &rect);
  if (rect == nullptr) return false;
  width = rect->right - rect->left;
  height = rect->bottom - rect->top;
  return width > 0 && height > 0;
}

void idle(PluginInstance& plugin, int times) {
  for (int i = 0; i < times; ++i) {
    plugin.dispatch(effEditIdle);
    ParentWindow::pump();
  }
}

/// The host's other threads while the editor cycles: audio and automation.
class BackgroundHost {
public:
  BackgroundHost(PluginInstance& plugin) : plugin(plugin) {
    audio = std::thread([this] {
      Renderer renderer(256);
      const StereoSignal input = signals::noise(256, 0.8f, 4);
      StereoSignal output;
      while (!stop) {
        renderer.render(this->plugin, input, 0, 256, output, BlockPlan{256});
        SampleScan scan;
        scan.add(output, 0, 256);
        badOutput += scan.nonFinite + scan.unwritten;
        ++blocks;
      }
    });
    automation = std::thread([this] {
      Random random(9);
      const int numParams = this->plugin.effect()->numParams;
      while (!stop) {
        this->plugin.setParameter(random.between(0, numParams - 1), random.unit());
        ++sets;
        std::this_thread::yield();
      }
    });
  }
  ~BackgroundHost() {
    stop = true;
    audio.join();
    automation.join();
  }

  std::atomic<bool> stop{false};
  std::atomic<long> blocks{0};
  std::atomic<long> sets{0};
  std::atomic<long> badOutput{0};

private:
  PluginInstance& plugin;
  std::thread audio;
  std::thread automation;
};

}  // namespace

CategoryResult runEditor(BatteryContext& context) {
  CategoryResult result(6, "editor");
  PluginInstance plugin(context.module.create());
  if (!plugin.valid()) {
    result.fail("entry returned null");
    return result;
  }
  plugin.start(44100.0f, 256);
  if (!plugin.hasEditor()) {
    result.skip("no editor claimed \xe2\x80\x94 skipped");
    return result;
  }
  int width = 0, height = 0;
  if (!editorSize(plugin, width, height)) result.fail("effEditGetRect gave no rectangle before open");
  const char* reason = "";
  if (!ParentWindow::supported(&reason)) {
    result.ran(format("effEditGetRect: %dx%d", width, height));
    result.skip(std::string(reason) + " \xe2\x80\x94 skipped");
    return result;
  }

  ParentWindow parent;
  if (!parent.create(width > 0 ? width : 640, height > 0 ? height : 480)) {
    // Not the effect's fault: there is no display to open a window on.
    result.skip("no display for the host's window (set DISPLAY) \xe2\x80\x94 skipped");
    return result;
  }
  const processstats::Snapshot before = processstats::take();
  long opens = 0, failedOpens = 0, idles = 0;
  {
    BackgroundHost background(plugin);
    for (int i = 0; i < context.level.editorCycles; ++i) {
      if (!plugin.dispatch(effEditOpen, 0, 0, parent.handle())) ++failedOpens;
      ++opens;
      idle(plugin, kIdlesPerOpen);
      idles += kIdlesPerOpen;
      plugin.dispatch(effEditClose);
      ParentWindow::pump();
    }
    if (background.badOutput) result.fail("non-finite output while the editor cycled");
    result.ran(format("%ld open/close cycles with %ld blocks processed and %ld parameters set meanwhile",
                      opens, background.blocks.load(), background.sets.load()));
  }
  const processstats::Snapshot after = processstats::take();
  if (failedOpens) result.fail(format("effEditOpen failed %ld times", failedOpens));
  if (after.handles - before.handles > 4)
    result.fail(format("%ld handles not returned after the cycles", after.handles - before.handles));

  // Open twice without a close, then close twice, then idle with nothing open.
  plugin.dispatch(effEditOpen, 0, 0, parent.handle());
  plugin.dispatch(effEditOpen, 0, 0, parent.handle());
  idle(plugin, kIdlesPerOpen);
  plugin.dispatch(effEditClose);
  plugin.dispatch(effEditClose);
  idle(plugin, kIdlesPerOpen);
  if (!editorSize(plugin, width, height)) result.fail("effEditGetRect gave no rectangle after close");

  // The host destroys its window first and closes the editor afterwards.
  {
    ParentWindow doomed;
    if (doomed.create(width, height)) {
      plugin.dispatch(effEditOpen, 0, 0, doomed.handle());
      idle(plugin, 1);
      doomed.destroy();
      idle(plugin, kIdlesPerOpen);
      plugin.dispatch(effEditClose);
      ParentWindow::pump();
    }
  }
  // And the effect closed with its editor still open.
  {
    PluginInstance other(context.module.create());
    other.dispatch(effOpen);
    other.dispatch(effEditOpen, 0, 0, parent.handle());
    idle(other, 1);
    other.close();
    ParentWindow::pump();
  }
  result.ran(
      format("editor %dx%d, %ld idles, open twice, close twice, idle after close, parent destroyed under the "
             "editor, effect closed with its editor open",
             width, height, idles));
  result.note(format("handles %+ld over the cycles", after.handles - before.handles));
  return result;
}
