// The gain computer's own logarithm and exponential against the C library's, over the ranges the
// gain computer uses and their ends: never more than one unit in the last place apart; the forms
// that take two values at once against the single ones, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "dsp/DetectorMath.h"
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

/// The bits of a double, so that NaN compares equal to NaN and -0 differs from +0.
uint64_t bitsOf(double x) {
  uint64_t b;
  std::memcpy(&b, &x, sizeof b);
  return b;
}

double lane(__m128d v, int i) {
  return i == 0 ? _mm_cvtsd_f64(v) : _mm_cvtsd_f64(_mm_unpackhi_pd(v, v));
}

/// Values from every part of the double range, and the ends where the single functions branch.
double anyValue(std::mt19937_64& random) {
  static const double special[] = {0.0,
                                   -0.0,
                                   1.0,
                                   -1.0,
                                   4.9e-324,
                                   2.2250738585072014e-308,
                                   1e-310,
                                   std::numeric_limits<double>::max(),
                                   std::numeric_limits<double>::infinity(),
                                   -std::numeric_limits<double>::infinity(),
                                   std::nan(""),
                                   -707.0,
                                   708.0,
                                   -707.0000000000001,
                                   707.9999999999999,
                                   709.78,
                                   -745.1,
                                   -746.0,
                                   1.4142135623730951,
                                   1.4142135623730954,
                                   0.7071067811865476};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  switch (random() % 4) {
    case 0:
      return special[random() % (sizeof special / sizeof special[0])];
    case 1:
      return (unit(random) - 0.5) * 1600.0;  // exp's whole range
    case 2:
      return std::exp((2.0 * unit(random) - 1.0) * 740.0);  // log's
    default:
      return 1.0 + (unit(random) - 0.5) * std::pow(10.0, -14.0 * unit(random));  // near 1
  }
}

TEST(ElementaryFunctions, PairsGiveTheBitsOfTheSingleFunctionsLaneByLane) {
  std::mt19937_64 random(5);
  long differ = 0;
  for (long i = 0; i < 2000000; ++i) {
    const double a = anyValue(random), b = anyValue(random);
    const __m128d x = _mm_setr_pd(a, b);
    const __m128d e = elementary::exp(x), l = elementary::log(x);
    for (int k = 0; k < 2; ++k) {
      const double v = k == 0 ? a : b;
      differ += bitsOf(lane(e, k)) != bitsOf(elementary::exp(v));
      differ += bitsOf(lane(l, k)) != bitsOf(elementary::log(v));
    }
  }
  EXPECT_EQ(differ, 0);
}

TEST(ElementaryFunctions, GainComputerPairGivesTheBitsOfTheSingleOne) {
  // Settings across the controls' ranges (and a ratio below 1:1), envelopes from silence through
  // the knee to far above it, each lane of a pair on either side of the knee's edges.
  std::mt19937_64 random(9);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  long differ = 0, cases = 0;
  for (int setting = 0; setting < 200; ++setting) {
    const double thresholdDb = -60.0 * unit(random);
    const double halfWidth = setting % 10 == 0 ? 0.0 : 10.0 * unit(random);
    const double slope = setting % 7 == 0 ? -0.5 : unit(random);
    const double kneeLow = std::pow(10.0, (thresholdDb - halfWidth) / 20.0);
    const double kneeHigh = std::pow(10.0, (thresholdDb + halfWidth) / 20.0);
    const detector::CVeltranGainComputerPair pair(kneeLow, kneeHigh, thresholdDb, slope, halfWidth);
    const double edges[] = {0.0, kneeLow, kneeHigh};
    for (int i = 0; i < 5000; ++i) {
      double envelope[2];
      for (double& e : envelope)
        e = random() % 8 == 0 ? edges[random() % 3]
                              : std::pow(10.0, (thresholdDb + 40.0 * (unit(random) - 0.5)) / 20.0);
      const __m128d x = _mm_loadu_pd(envelope);
      const __m128d t = pair(x);
      for (int k = 0; k < 2; ++k) {
        ++cases;
        differ += bitsOf(lane(t, k)) !=
                  bitsOf(detector::gainTarget(envelope[k], kneeLow, kneeHigh, thresholdDb, slope, halfWidth));
      }
    }
  }
  EXPECT_EQ(differ, 0) << "of " << cases;
}

}  // namespace
