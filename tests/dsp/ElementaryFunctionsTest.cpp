// The gain computer's own logarithm and exponential against the C library's, over the ranges the
// gain computer uses and their ends: never more than one unit in the last place apart.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "dsp/ElementaryFunctions.h"

namespace {

/// How many doubles lie between a and b (0 when equal).
int64_t ulpsApart(double a, double b) {
  if (a == b) return 0;
  int64_t ia, ib;
  std::memcpy(&ia, &a, sizeof ia);
  std::memcpy(&ib, &b, sizeof ib);
  if (ia < 0) ia = std::numeric_limits<int64_t>::min() - ia;
  if (ib < 0) ib = std::numeric_limits<int64_t>::min() - ib;
  return ia > ib ? ia - ib : ib - ia;
}

TEST(ElementaryFunctions, WithinOneUlpOfTheLibraryOverMillionsOfValues) {
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  int64_t worstLog = 0, worstExp = 0;
  long differLog = 0, differExp = 0;
  const long n = 2000000;
  for (long i = 0; i < n; ++i) {
    // Envelopes from the tiniest to the hottest, and many near 1 (0 dB), where log is smallest.
    const double x = i % 3 == 0 ? 1.0 + (unit(random) - 0.5) * std::pow(10.0, -12.0 * unit(random))
                                : std::exp((2.0 * unit(random) - 1.0) * 700.0);
    const int64_t dl = ulpsApart(elementary::log(x), std::log(x));
    differLog += dl != 0;
    if (dl > worstLog) worstLog = dl;
    // Gains in nepers: the straight part's and the knee's, and the ends of the double range.
    const double y = i % 3 == 0 ? (unit(random) - 0.5) : (2.0 * unit(random) - 1.0) * 740.0;
    const int64_t de = ulpsApart(elementary::exp(y), std::exp(y));
    differExp += de != 0;
    if (de > worstExp) worstExp = de;
  }
  EXPECT_LE(worstLog, 1);
  EXPECT_LE(worstExp, 1);
  // Nearly all agree to the bit; the rest lie a half-way case apart.
  EXPECT_LT(differLog, n / 100);
  EXPECT_LT(differExp, n / 100);
  std::printf("log: %ld of %ld differ by one ulp; exp: %ld\n", differLog, n, differExp);
}

TEST(ElementaryFunctions, EndsOfTheRange) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(elementary::exp(0.0), 1.0);
  EXPECT_EQ(elementary::log(1.0), 0.0);
  EXPECT_EQ(elementary::exp(710.0), inf);
  EXPECT_EQ(elementary::exp(inf), inf);
  EXPECT_EQ(elementary::exp(-746.0), 0.0);
  EXPECT_EQ(elementary::exp(-inf), 0.0);
  EXPECT_TRUE(std::isnan(elementary::exp(std::nan(""))));
  EXPECT_LE(ulpsApart(elementary::exp(709.7), std::exp(709.7)), 1);
  EXPECT_LE(ulpsApart(elementary::exp(-745.0), std::exp(-745.0)), 1);  // below the normal range
  EXPECT_EQ(elementary::log(0.0), -inf);
  EXPECT_EQ(elementary::log(inf), inf);
  EXPECT_TRUE(std::isnan(elementary::log(-1.0)));
  EXPECT_LE(ulpsApart(elementary::log(4.9e-324), std::log(4.9e-324)), 1);  // subnormal
  EXPECT_LE(ulpsApart(elementary::log(std::numeric_limits<double>::max()),
                      std::log(std::numeric_limits<double>::max())),
            1);
}

}  // namespace
