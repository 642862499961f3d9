// The natural logarithm and exponential of the gain computer, in double arithmetic of our own
// (SSE2, which every target has). The C libraries' differ in speed by a factor of six between the
// targets (the Windows runtimes' are x87 code, glibc's change with the processor's features), and
// in which bits they round to: these take the same IEEE steps on every target, so every target
// computes the same gains, the 32-bit DLL as fast as the native build. Both are within one unit in
// the last place of the exact result, and agree with the C library's to the bit for all but about
// one value in a thousand (the tests compare them over millions of values).
//
// No call, and branches only at the ends of the range, so that a loop of them keeps its values in
// registers and the processor overlaps the iterations. The gain computer takes them in their forms
// for two values at once (the two lanes of an SSE2 register), which give the single ones' bits.
#pragma once

#include <emmintrin.h>

#include <cstdint>
#include <limits>

namespace elementary {

namespace detail {

// Bits of doubles moved in SSE2 registers alone: through memory, the 32-bit target would store a
// double in halves and load it whole, which the processor can't forward and waits for.
inline int32_t exponentField(double x) {
  return _mm_cvtsi128_si32(_mm_srli_epi64(_mm_castpd_si128(_mm_set_sd(x)), 52));
}
/// x's mantissa with the exponent of 1: a number in [1, 2).
inline double mantissaOf(double x) {
  const __m128d mantissa = _mm_castsi128_pd(_mm_set1_epi64x(0x000fffffffffffffll));
  return _mm_cvtsd_f64(_mm_or_pd(_mm_and_pd(_mm_set_sd(x), mantissa), _mm_set_sd(1.0)));
}
/// 2^n for a normal exponent n (-1022 to 1023).
inline double powerOfTwo(int32_t n) {
  return _mm_cvtsd_f64(_mm_castsi128_pd(_mm_slli_epi64(_mm_cvtsi32_si128(n + 1023), 52)));
}

/// ln(2) split in two: the high part ends in 21 zero bits, so k * kLn2High is exact for every
/// exponent k a double has.
constexpr double kLn2High = 6.93147180369123816490e-01;  // 0x3fe62e42fee00000
constexpr double kLn2Low = 1.90821492927058770002e-10;   // ln(2) - kLn2High
constexpr double kLog2e = 1.44269504088896338700e+00;
/// Adding and subtracting this rounds a double of magnitude below 2^51 to the nearest integer.
constexpr double kRoundingShift = 0x1.8p52;

/// 2^(j/64) for j = 0 to 63 as the sum of two doubles, the second the rounding error of the
/// first (worked out to 60 digits).
struct alignas(16) Pair {
  double high, low;
};
alignas(16) inline constexpr Pair kPowersOfTwo[64] = {
    {0x1.0000000000000p+0, 0x0.0p+0},
    {0x1.02c9a3e778061p+0, -0x1.19083535b085dp-56},
    {0x1.059b0d3158574p+0, 0x1.d73e2a475b465p-55},
    {0x1.0874518759bc8p+0, 0x1.186be4bb284ffp-57},
    {0x1.0b5586cf9890fp+0, 0x1.8a62e4adc610bp-54},
    {0x1.0e3ec32d3d1a2p+0, 0x1.03a1727c57b53p-59},
    {0x1.11301d0125b51p+0, -0x1.6c51039449b3ap-54},
    {0x1.1429aaea92de0p+0, -0x1.32fbf9af1369ep-54},
    {0x1.172b83c7d517bp+0, -0x1.19041b9d78a76p-55},
    {0x1.1a35beb6fcb75p+0, 0x1.e5b4c7b4968e4p-55},
    {0x1.1d4873168b9aap+0, 0x1.e016e00a2643cp-54},
    {0x1.2063b88628cd6p+0, 0x1.dc775814a8495p-55},
    {0x1.2387a6e756238p+0, 0x1.9b07eb6c70573p-54},
    {0x1.26b4565e27cddp+0, 0x1.2bd339940e9d9p-55},
    {0x1.29e9df51fdee1p+0, 0x1.612e8afad1255p-55},
    {0x1.2d285a6e4030bp+0, 0x1.0024754db41d5p-54},
    {0x1.306fe0a31b715p+0, 0x1.6f46ad23182e4p-55},
    {0x1.33c08b26416ffp+0, 0x1.32721843659a6p-54},
    {0x1.371a7373aa9cbp+0, -0x1.63aeabf42eae2p-54},
    {0x1.3a7db34e59ff7p+0, -0x1.5e436d661f5e3p-56},
    {0x1.3dea64c123422p+0, 0x1.ada0911f09ebcp-55},
    {0x1.4160a21f72e2ap+0, -0x1.ef3691c309278p-58},
    {0x1.44e086061892dp+0, 0x1.89b7a04ef80d0p-59},
    {0x1.486a2b5c13cd0p+0, 0x1.3c1a3b69062f0p-56},
    {0x1.4bfdad5362a27p+0, 0x1.d4397afec42e2p-56},
    {0x1.4f9b2769d2ca7p+0, -0x1.4b309d25957e3p-54},
    {0x1.5342b569d4f82p+0, -0x1.07abe1db13cadp-55},
    {0x1.56f4736b527dap+0, 0x1.9bb2c011d93adp-54},
    {0x1.5ab07dd485429p+0, 0x1.6324c054647adp-54},
    {0x1.5e76f15ad2148p+0, 0x1.ba6f93080e65ep-54},
    {0x1.6247eb03a5585p+0, -0x1.383c17e40b497p-54},
    {0x1.6623882552225p+0, -0x1.bb60987591c34p-54},
    {0x1.6a09e667f3bcdp+0, -0x1.bdd3413b26456p-54},
    {0x1.6dfb23c651a2fp+0, -0x1.bbe3a683c88abp-57},
    {0x1.71f75e8ec5f74p+0, -0x1.16e4786887a99p-55},
    {0x1.75feb564267c9p+0, -0x1.0245957316dd3p-54},
    {0x1.7a11473eb0187p+0, -0x1.41577ee04992fp-55},
    {0x1.7e2f336cf4e62p+0, 0x1.05d02ba15797ep-56},
    {0x1.82589994cce13p+0, -0x1.d4c1dd41532d8p-54},
    {0x1.868d99b4492edp+0, -0x1.fc6f89bd4f6bap-54},
    {0x1.8ace5422aa0dbp+0, 0x1.6e9f156864b27p-54},
    {0x1.8f1ae99157736p+0, 0x1.5cc13a2e3976cp-55},
    {0x1.93737b0cdc5e5p+0, -0x1.75fc781b57ebcp-57},
    {0x1.97d829fde4e50p+0, -0x1.d185b7c1b85d1p-54},
    {0x1.9c49182a3f090p+0, 0x1.c7c46b071f2bep-56},
    {0x1.a0c667b5de565p+0, -0x1.359495d1cd533p-54},
    {0x1.a5503b23e255dp+0, -0x1.d2f6edb8d41e1p-54},
    {0x1.a9e6b5579fdbfp+0, 0x1.0fac90ef7fd31p-54},
    {0x1.ae89f995ad3adp+0, 0x1.7a1cd345dcc81p-54},
    {0x1.b33a2b84f15fbp+0, -0x1.2805e3084d708p-57},
    {0x1.b7f76f2fb5e47p+0, -0x1.5584f7e54ac3bp-56},
    {0x1.bcc1e904bc1d2p+0, 0x1.23dd07a2d9e84p-55},
    {0x1.c199bdd85529cp+0, 0x1.11065895048ddp-55},
    {0x1.c67f12e57d14bp+0, 0x1.2884dff483cadp-54},
    {0x1.cb720dcef9069p+0, 0x1.503cbd1e949dbp-56},
    {0x1.d072d4a07897cp+0, -0x1.cbc3743797a9cp-54},
    {0x1.d5818dcfba487p+0, 0x1.2ed02d75b3707p-55},
    {0x1.da9e603db3285p+0, 0x1.c2300696db532p-54},
    {0x1.dfc97337b9b5fp+0, -0x1.1a5cd4f184b5cp-54},
    {0x1.e502ee78b3ff6p+0, 0x1.39e8980a9cc8fp-55},
    {0x1.ea4afa2a490dap+0, -0x1.e9c23179c2893p-54},
    {0x1.efa1bee615a27p+0, 0x1.dc7f486a4b6b0p-54},
    {0x1.f50765b6e4540p+0, 0x1.9d3e12dd8a18bp-54},
    {0x1.fa7c1819e90d8p+0, 0x1.74853f3a5931ep-55},
};

}  // namespace detail

/// e^x. Overflows to +inf above 709.78, gives 0 below -745.2, NaN for NaN.
inline double exp(double x) {
  using namespace detail;
  if (!(x < 709.782712893384)) return x + std::numeric_limits<double>::infinity();  // NaN stays NaN
  if (x < -745.2) return 0.0;
  // x = (64 k + j) ln(2) / 64 + r with |r| <= ln(2) / 128, so e^x = 2^k 2^(j/64) e^r. r comes in two
  // steps so that it keeps its bits (m * kLn2High / 64 is exact: m has at most 17 bits).
  const double shifted = x * (64.0 * kLog2e) + kRoundingShift;
  const double mk = shifted - kRoundingShift;
  const int32_t m = static_cast<int32_t>(mk);
  const double r = (x - mk * (kLn2High / 64)) - mk * (kLn2Low / 64);
  // e^r - 1 by its Taylor series to r^6 / 6! (the next term is below 2^-60 of the sum).
  const double q = r + r * r * (1.0 / 2 + r * (1.0 / 6 + r * (1.0 / 24 + r * (1.0 / 120 + r * (1.0 / 720)))));
  const Pair& t = kPowersOfTwo[m & 63];
  const double er = t.high + (t.low + t.high * q);
  // Times 2^k, built from its exponent bits; k runs from -1075 to 1024 here, and the two ends
  // beyond the normal exponents take two steps.
  const int32_t n = m >> 6;  // floor(m / 64): arithmetic shift on every target
  if (n > 1023) return er * powerOfTwo(n - 1) * 2.0;
  if (n >= -1021) return er * powerOfTwo(n);
  return er * powerOfTwo(n + 64) * 0x1p-64;
}

/// ln(x) for x > 0 (the gain computer's envelope above the knee's low edge, which is always
/// positive and finite). 0 gives -inf, negative numbers and NaN give NaN, +inf gives +inf.
inline double log(double x) {
  using namespace detail;
  if (!(x > 0.0))
    return x == 0.0 ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::quiet_NaN();
  if (x > std::numeric_limits<double>::max()) return x;
  int32_t e = exponentField(x) - 1023;
  if (e == -1023) {  // subnormal: make it normal first
    x *= 0x1p64;
    e = exponentField(x) - 1023 - 64;
  }
  // x = 2^e m with m in [sqrt(1/2), sqrt(2)): f = m - 1 is exact.
  double m = mantissaOf(x);
  if (m > 1.4142135623730951) {
    m *= 0.5;
    ++e;
  }
  const double f = m - 1.0;
  // ln(1 + f) = 2 atanh(s) with s = f / (2 + f): f - f^2/2 + s (f^2/2 + R), R the series in s^2 to
  // s^20 (|s| < 0.1716: the next term is below 2^-56 of the sum).
  const double s = f / (2.0 + f);
  const double z = s * s;
  // The series in two halves, in z and in z^2, so that the two chains run side by side.
  const double w = z * z;
  const double odd = w * (2.0 / 5 + w * (2.0 / 9 + w * (2.0 / 13 + w * (2.0 / 17 + w * (2.0 / 21)))));
  const double even = z * (2.0 / 3 + w * (2.0 / 7 + w * (2.0 / 11 + w * (2.0 / 15 + w * (2.0 / 19)))));
  const double R = even + odd;
  const double halfSquare = 0.5 * f * f;
  const double k = static_cast<double>(e);
  return k * kLn2High - ((halfSquare - (s * (halfSquare + R) + k * kLn2Low)) - f);
}

// The same two functions for two values at once, one in each lane of an SSE2 register: lane by
// lane they take exactly the steps of log() and exp(), so they give the same bits, in about the
// time of one. A pair with a value outside the common range (where the single functions branch)
// goes through the single functions, lane by lane.

namespace detail {

/// A constant in both lanes.
struct alignas(16) Both {
  double lane[2];
};

/// The pair functions' constants. They are defined in another file on purpose: a vector constant
/// whose value it sees, GCC builds in a register from its scalar on every use (two instructions
/// where the loop needs one); one it can't see, it uses straight from memory.
struct LaneConstants {
  Both one, half, two, smallest, largest;
  Both exponentShift, exponentShiftAndBias;
  Both ln2High, ln2Low;
  Both logSeries[10];  // 2/3, 2/5, ... 2/21
  Both expLow, expHigh, log2eTimes64, roundingShift, ln2HighBy64, ln2LowBy64;
  Both expSeries[5];  // 1/2, 1/6, 1/24, 1/120, 1/720
  alignas(16) int32_t exponentBias[4];
  alignas(16) int64_t mantissaMask[2], rebase[2], firstHalved[2];
};
extern const LaneConstants kLanes;

inline __m128d load(const Both& c) {
  return _mm_load_pd(c.lane);
}
inline __m128d lanesOf(double (*function)(double), __m128d x) {
  return _mm_setr_pd(function(_mm_cvtsd_f64(x)), function(_mm_cvtsd_f64(_mm_unpackhi_pd(x, x))));
}
inline bool bothLanes(__m128d mask) {
  return _mm_movemask_pd(mask) == 3;
}

}  // namespace detail

/// Where exp(x) takes its common steps: -707 <= x < 708, where 2^k is a normal number (the single
/// function's middle case). All ones in the lanes that are.
inline __m128d expCommonRange(__m128d x) {
  using namespace detail;
  return _mm_and_pd(_mm_cmpge_pd(x, load(kLanes.expLow)), _mm_cmplt_pd(x, load(kLanes.expHigh)));
}
/// Where log(x) takes its common steps: the normal positive numbers.
inline __m128d logCommonRange(__m128d x) {
  using namespace detail;
  return _mm_and_pd(_mm_cmpge_pd(x, load(kLanes.smallest)), _mm_cmple_pd(x, load(kLanes.largest)));
}

// Both functions of two values come in two parts too, for loops that take one part of many values
// at a time: each loop's chain of steps is then shorter, and the processor overlaps more of them.

/// What expStart() leaves for expFinish(): e^x = 2^k 2^(j/64) e^r, 2^(j/64) as high + low.
struct ExpParts {
  __m128d r, high, low, power;
};

/// The first part of e^x, for x in expCommonRange().
__attribute__((always_inline)) inline ExpParts expStart(__m128d x) {
  using namespace detail;
  const LaneConstants& c = kLanes;
  const __m128d shift = load(c.roundingShift);
  const __m128d shifted = _mm_add_pd(_mm_mul_pd(x, load(c.log2eTimes64)), shift);
  const __m128d mk = _mm_sub_pd(shifted, shift);
  // m itself is in the low half of each lane of shifted's bits (two's complement below 2^51).
  const __m128i m = _mm_castpd_si128(shifted);
  ExpParts p;
  p.r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(mk, load(c.ln2HighBy64))), _mm_mul_pd(mk, load(c.ln2LowBy64)));
  const __m128d t0 = _mm_load_pd(&kPowersOfTwo[_mm_cvtsi128_si32(m) & 63].high);
  const __m128d t1 = _mm_load_pd(&kPowersOfTwo[_mm_cvtsi128_si32(_mm_shuffle_epi32(m, 2)) & 63].high);
  p.high = _mm_unpacklo_pd(t0, t1);
  p.low = _mm_unpackhi_pd(t0, t1);
  // 2^k from k = floor(m / 64) + the bias, at most 11 bits, moved to the exponent field: the
  // shift leaves nothing of the lanes' upper halves.
  const __m128i bias = _mm_load_si128(reinterpret_cast<const __m128i*>(c.exponentBias));
  p.power = _mm_castsi128_pd(_mm_slli_epi64(_mm_add_epi32(_mm_srai_epi32(m, 6), bias), 52));
  return p;
}

/// The rest of e^x.
__attribute__((always_inline)) inline __m128d expFinish(const ExpParts& p) {
  using namespace detail;
  const LaneConstants& c = kLanes;
  const __m128d r = p.r;
  __m128d q = _mm_add_pd(load(c.expSeries[3]), _mm_mul_pd(r, load(c.expSeries[4])));
  q = _mm_add_pd(load(c.expSeries[2]), _mm_mul_pd(r, q));
  q = _mm_add_pd(load(c.expSeries[1]), _mm_mul_pd(r, q));
  q = _mm_add_pd(load(c.expSeries[0]), _mm_mul_pd(r, q));
  q = _mm_add_pd(r, _mm_mul_pd(_mm_mul_pd(r, r), q));
  const __m128d er = _mm_add_pd(p.high, _mm_add_pd(p.low, _mm_mul_pd(p.high, q)));
  return _mm_mul_pd(er, p.power);
}

/// What logStart() leaves for logFinish(): x = 2^k (1 + f), s = f / (2 + f).
struct LogParts {
  __m128d f, s, k;
};

/// The first part of ln(x), for x in logCommonRange().
__attribute__((always_inline)) inline LogParts logStart(__m128d x) {
  using namespace detail;
  const LaneConstants& c = kLanes;
  // x = 2^k m with m in [sqrt(1/2), sqrt(2)] in integer steps: adding 2^52 less the bits of the
  // first mantissa that log() halves (the double above sqrt(2) with the exponent of 1/2) carries
  // into the exponent field exactly for the mantissas above sqrt(2); the mantissa bits left, plus
  // those bits again, are m or m / 2. k is then the exponent field, less 2^52 and the bias as a
  // double (exact).
  const __m128i u =
      _mm_add_epi64(_mm_castpd_si128(x), _mm_load_si128(reinterpret_cast<const __m128i*>(c.rebase)));
  const __m128d field = _mm_castsi128_pd(_mm_srli_epi64(u, 52));
  const __m128i mantissa = _mm_and_si128(u, _mm_load_si128(reinterpret_cast<const __m128i*>(c.mantissaMask)));
  const __m128d m = _mm_castsi128_pd(
      _mm_add_epi64(mantissa, _mm_load_si128(reinterpret_cast<const __m128i*>(c.firstHalved))));
  LogParts p;
  p.k = _mm_sub_pd(_mm_or_pd(field, load(c.exponentShift)), load(c.exponentShiftAndBias));
  p.f = _mm_sub_pd(m, load(c.one));
  p.s = _mm_div_pd(p.f, _mm_add_pd(load(c.two), p.f));
  return p;
}

/// The rest of ln(x).
__attribute__((always_inline)) inline __m128d logFinish(const LogParts& p) {
  using namespace detail;
  const LaneConstants& c = kLanes;
  const __m128d f = p.f, s = p.s, k = p.k;
  const __m128d z = _mm_mul_pd(s, s);
  const __m128d w = _mm_mul_pd(z, z);
  const Both* series = c.logSeries;
  __m128d odd = _mm_add_pd(load(series[7]), _mm_mul_pd(w, load(series[9])));
  odd = _mm_add_pd(load(series[5]), _mm_mul_pd(w, odd));
  odd = _mm_add_pd(load(series[3]), _mm_mul_pd(w, odd));
  odd = _mm_add_pd(load(series[1]), _mm_mul_pd(w, odd));
  odd = _mm_mul_pd(w, odd);
  __m128d even = _mm_add_pd(load(series[6]), _mm_mul_pd(w, load(series[8])));
  even = _mm_add_pd(load(series[4]), _mm_mul_pd(w, even));
  even = _mm_add_pd(load(series[2]), _mm_mul_pd(w, even));
  even = _mm_add_pd(load(series[0]), _mm_mul_pd(w, even));
  even = _mm_mul_pd(z, even);
  const __m128d R = _mm_add_pd(even, odd);
  const __m128d halfSquare = _mm_mul_pd(_mm_mul_pd(load(c.half), f), f);
  const __m128d inner = _mm_add_pd(_mm_mul_pd(s, _mm_add_pd(halfSquare, R)), _mm_mul_pd(k, load(c.ln2Low)));
  return _mm_sub_pd(_mm_mul_pd(k, load(c.ln2High)), _mm_sub_pd(_mm_sub_pd(halfSquare, inner), f));
}

/// e^x in both lanes.
__attribute__((always_inline)) inline __m128d exp(__m128d x) {
  return detail::bothLanes(expCommonRange(x)) ? expFinish(expStart(x)) : detail::lanesOf(exp, x);
}

/// ln(x) in both lanes: zero, subnormals, infinities and NaN go singly.
__attribute__((always_inline)) inline __m128d log(__m128d x) {
  return detail::bothLanes(logCommonRange(x)) ? logFinish(logStart(x)) : detail::lanesOf(log, x);
}

}  // namespace elementary
