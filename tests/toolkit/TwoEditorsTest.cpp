// Two instances' editors opened, drawn and closed from two threads at once, off-screen: the glyph
// cache and whatever else the editors share hold up (the ThreadSanitizer build runs this too).
#include <gtest/gtest.h>

#include "support/TwoEditors.h"

namespace {

TEST(TwoEditors, OpenDrawAndCloseOnTwoThreadsAtOnce) {
  constexpr int kRounds = 20;
  const auto outcomes = two_editors::run(
      2, kRounds, [](int) -> void* { return nullptr; }, [](int, void*) {});
  for (const two_editors::Outcome& outcome : outcomes) {
    EXPECT_EQ(outcome.opened, kRounds);
    EXPECT_EQ(outcome.drawn, kRounds);
  }
}

}  // namespace
