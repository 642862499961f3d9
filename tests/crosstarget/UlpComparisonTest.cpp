#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "crosstarget/TestSignal.h"
#include "crosstarget/UlpComparison.h"

namespace {

TEST(UlpComparison, DistanceAlongTheNumberLine) {
  const float one = 1.0f;
  const float tiny = std::numeric_limits<float>::denorm_min();
  const struct {
    float a, b;
    uint64_t distance;
  } cases[] = {
      {one, one, 0},
      {0.0f, -0.0f, 0},
      {one, std::nextafter(one, 2.0f), 1},
      {one, std::nextafter(std::nextafter(one, 0.0f), 0.0f), 2},
      {-one, std::nextafter(-one, -2.0f), 1},
      {tiny, -tiny, 2},  // across zero: -tiny, 0, +tiny
      {0.0f, tiny, 1},
      {1.0f, 2.0f, 1u << 23},
      {-1.0f, 1.0f, 2u * 0x3f800000u},
      {std::numeric_limits<float>::max(), std::numeric_limits<float>::infinity(), 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(UlpComparison::ulpDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
    EXPECT_EQ(UlpComparison::ulpDistance(c.b, c.a), c.distance) << c.b << " " << c.a;
  }
  EXPECT_EQ(UlpComparison::ulpDistance(std::nanf(""), std::nanf("")), UINT64_MAX);
}

TEST(UlpComparison, CountsDifferencesAndKeepsTheLargest) {
  UlpComparison comparison;
  comparison.add(0.5f, 0.5f);
  comparison.add(0.25f, std::nextafter(0.25f, 1.0f));
  comparison.add(-3.0f, std::nextafter(std::nextafter(std::nextafter(-3.0f, 0.0f), 0.0f), 0.0f));
  comparison.add(0.0f, -0.0f);
  EXPECT_EQ(comparison.compared(), 4u);
  EXPECT_EQ(comparison.differing(), 2u);
  EXPECT_EQ(comparison.largestUlp(), 3u);
  EXPECT_EQ(comparison.largestAt(), 2u);
  EXPECT_DOUBLE_EQ(comparison.largestAbsolute(), 3 * std::ldexp(1.0, -22));
  EXPECT_EQ(comparison.nonFinite(), 0u);
}

TEST(UlpComparison, NonFiniteValuesNeverMatch) {
  UlpComparison comparison;
  comparison.add(std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::quiet_NaN());
  comparison.add(std::numeric_limits<float>::infinity(), std::numeric_limits<float>::infinity());
  EXPECT_EQ(comparison.nonFinite(), 2u);
  EXPECT_EQ(comparison.differing(), 2u);
  EXPECT_EQ(comparison.largestUlp(), UINT64_MAX);
}

// The signal's own sine must be a sine, or the comparison exercises nothing it claims to.
TEST(TestSignal, PolynomialSineFollowsTheLibrarySine) {
  for (double phase = -3.0; phase < 3.0; phase += 0.0137)
    ASSERT_NEAR(TestSignal::sineOfCycles(phase), std::sin(2.0 * 3.141592653589793 * phase), 1e-8) << phase;
}

TEST(TestSignal, HasEverySegmentAndStaysInRange) {
  TestSignal signal(44100.0);
  ASSERT_EQ(signal.frames(), 110250);
  std::vector<float> left(signal.frames()), right(signal.frames());
  for (int done = 0; done < signal.frames(); done += 1000) {
    const int n = std::min(1000, signal.frames() - done);
    signal.render(done, n, &left[done], &right[done]);
  }
  // Windows kept 1 ms inside the segments, clear of the frames that round to either side.
  auto peak = [&](double from, double to) {
    from += 0.001;
    to -= 0.001;
    float p = 0;
    for (int i = static_cast<int>(from * 44100); i < static_cast<int>(to * 44100); ++i)
      p = std::max(p, std::max(std::fabs(left[i]), std::fabs(right[i])));
    return p;
  };
  EXPECT_EQ(peak(0.0, 0.2), 0.0f);
  EXPECT_GT(peak(0.2, 0.7), 0.7f);
  EXPECT_NEAR(peak(0.7, 1.2), 0.5f, 1e-3);
  EXPECT_EQ(peak(1.2, 1.4), 0.0f);
  EXPECT_GT(peak(1.85, 1.9), 0.8f);
  EXPECT_LT(peak(1.40, 1.42), 0.11f);
  EXPECT_NEAR(peak(1.9, 2.3), 0.9f, 1e-3);
  EXPECT_LT(peak(2.3, 2.5), 1e-5f);
  EXPECT_GT(peak(2.3, 2.5), 0.0f);
  for (float v : left) ASSERT_LE(std::fabs(v), 1.0f);
}

}  // namespace
