// The editor against a host that processes audio and automates parameters on another thread
// while its user-interface thread opens, idles and closes the window over and over. Run under
// the sanitizers, this is where a control touched after close would show.
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "EditorFixture.h"

namespace {

using namespace editortest;

TEST_F(EditorTest, OpenCloseCyclesWhileAnotherThreadProcessesAndAutomates) {
  std::atomic<bool> stop{false};
  std::atomic<long> sets{0};
  std::thread hostThread([&] {
    constexpr int kFrames = 64;
    std::vector<float> left(kFrames), right(kFrames), outLeft(kFrames), outRight(kFrames);
    float* inputs[] = {left.data(), right.data()};
    float* outputs[] = {outLeft.data(), outRight.data()};
    for (int i = 0; i < kFrames; ++i) left[i] = right[i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
    unsigned seed = 7;
    while (!stop) {
      effect->processReplacing(inputs, outputs, kFrames);
      seed = seed * 1103515245u + 12345u;
      effect->setParameter(static_cast<VstInt32>(seed >> 8) % kNumParameters,
                           static_cast<float>(seed >> 16 & 0xFF) / 255.0f);
      ++sets;
    }
  });
  // As many cycles as a long session of a host that opens and closes plug-in windows.
  constexpr int kCycles = 1000;
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    openEditor();
    for (int i = 0; i < 3; ++i) editor->idle();
    editor->close();
    editor->idle();  // closed: does nothing
  }
  stop = true;
  hostThread.join();
  EXPECT_GT(sets.load(), 0);

  // Still whole afterwards: the last value set shows at the first idle after opening.
  openEditor();
  effect->setParameter(kThreshold, 0.5f);
  editor->idle();
  EXPECT_FLOAT_EQ(editor->thresholdKnob->getValue(), effect->getParameter(kThreshold));
  EXPECT_EQ(editor->statusIndex, kThreshold);
}

TEST_F(EditorTest, AHostThreadsChangesShowAtTheWindowThreadsNextIdle) {
  openEditor();
  editor->idle();
  std::thread([&] {
    effect->setParameter(kRelease, 0.2f);
    effect->setParameter(kAttack, 0.7f);
  }).join();
  // Nothing of the window was touched on the host's thread.
  EXPECT_NE(editor->attackKnob->getValue(), effect->getParameter(kAttack));
  editor->idle();
  EXPECT_FLOAT_EQ(editor->releaseKnob->getValue(), effect->getParameter(kRelease));
  EXPECT_FLOAT_EQ(editor->attackKnob->getValue(), effect->getParameter(kAttack));
  EXPECT_EQ(editor->statusIndex, kAttack);
  EXPECT_FLOAT_EQ(editor->statusDisplay->getValue(), effect->getParameter(kAttack));
}

}  // namespace
