// The constants of the functions for two values at once, each in both lanes.
#include "dsp/ElementaryFunctions.h"

namespace elementary::detail {

namespace {
constexpr Both both(double x) {
  return {{x, x}};
}
}  // namespace

const LaneConstants kLanes = {
    both(1.0),
    both(0.5),
    both(2.0),
    both(std::numeric_limits<double>::min()),
    both(std::numeric_limits<double>::max()),
    both(0x1p52),
    both(0x1p52 + 1023),
    both(kLn2High),
    both(kLn2Low),
    {both(2.0 / 3), both(2.0 / 5), both(2.0 / 7), both(2.0 / 9), both(2.0 / 11), both(2.0 / 13),
     both(2.0 / 15), both(2.0 / 17), both(2.0 / 19), both(2.0 / 21)},
    both(-707.0),
    both(708.0),
    both(64.0 * kLog2e),
    both(kRoundingShift),
    both(kLn2High / 64),
    both(kLn2Low / 64),
    {both(1.0 / 2), both(1.0 / 6), both(1.0 / 24), both(1.0 / 120), both(1.0 / 720)},
    {1023, 1023, 1023, 1023},
    {0x000fffffffffffffll, 0x000fffffffffffffll},
    {0x3ff0000000000000ll - 0x3fe6a09e667f3bcell, 0x3ff0000000000000ll - 0x3fe6a09e667f3bcell},
    {0x3fe6a09e667f3bcell, 0x3fe6a09e667f3bcell},
};

}  // namespace elementary::detail
