// Instances created and destroyed on four threads at once, some with their editors opened and
// drawn: the shared decoded bitmaps and the glyph cache hold up (the ThreadSanitizer build runs
// this), and the pictures go with the last instance.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "resources/ResourceIds.h"
#include "support/TwoEditors.h"
#include "toolkit/CBitmap.h"

namespace {

TEST(InstanceThreads, FourThreadsCreateAndDestroyInstancesAtOnce) {
  constexpr int kThreads = 4, kCycles = 40;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([t] {
      for (int i = 0; i < kCycles; ++i) {
        auto* effect = new CHalvoVST(two_editors::quietHost);
        AEffect* e = effect->getAeffect();
        e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
        e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
        if ((i + t) % 4 == 0 && e->dispatcher(e, effEditOpen, 0, 0, nullptr, 0.0f)) {
          e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
          e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
        }
        e->dispatcher(e, effMainsChanged, 0, 0, nullptr, 0.0f);
        e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(CBitmap::sharedHolders(kBitmapBackground), 0);
  EXPECT_EQ(CBitmap::sharedHolders(kBitmapKnob), 0);
}

}  // namespace
