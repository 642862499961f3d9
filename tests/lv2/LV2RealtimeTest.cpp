// The LV2 plug-in's run on the audio thread: no heap allocation, no lock, with every control port
// changing every run (each change reconfigures the engine through the table), hostile values
// among them. The counting hooks are the validation battery's: this executable defines malloc,
// operator new and the pthread lock calls, and the plug-in library resolves them here first.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "LV2Instance.h"
#include "tests/battery/RealtimeProbe.h"

namespace {

using namespace lv2ports;

TEST(LV2Realtime, RunAllocatesNothingAndTakesNoLock) {
  const char* reason = "";
  if (!realtime::available(&reason)) GTEST_SKIP() << reason;
  constexpr int kBlock = 256;
  LV2Instance lv2(VELTRAN_LV2_DSP_FILE, 48000, kBlock);
  ASSERT_EQ(lv2.error(), "");
  std::mt19937 random(3);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  std::vector<float> left(kBlock), right(kBlock);
  const float hostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                           -1e30f};

  realtime::resetThreadCounts();
  for (int run = 0; run < 2000; ++run) {
    for (int i = 0; i < kBlock; ++i) {
      left[i] = unit(random) * 2.0f - 1.0f;
      right[i] = unit(random) - 0.5f;
    }
    // Outside the scope: the host's own work, here the random values.
    for (std::uint32_t port = kFirstControlPort; port < kFirstControlPort + kNumControlPorts; ++port) {
      const PortRange range = portRange(port);
      lv2.port(port) =
          run % 7 == 3 ? hostile[run % 3] : range.minimum + unit(random) * (range.maximum - range.minimum);
    }
    // The key switched, and its ports disconnected and connected again, now and then.
    lv2.port(kKeyPort) = run % 5 == 2 ? hostile[run % 3] : static_cast<float>(run / 3 % 2);
    if (run % 50 == 10) lv2.connectKey(false);
    if (run % 50 == 30) lv2.connectKey(true);
    realtime::AudioCallScope scope;
    lv2.run(left.data(), right.data(), kBlock, right.data(), left.data());
  }
  const realtime::Counts counts = realtime::threadCounts();
  EXPECT_EQ(counts.allocations, 0);
  EXPECT_EQ(counts.locks, 0);
}

}  // namespace
