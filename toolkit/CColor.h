// A colour as four bytes: red, green, blue and alpha (255 = opaque).
#pragma once

#include <cstdint>

struct CColor {
  unsigned char red;
  unsigned char green;
  unsigned char blue;
  unsigned char alpha;

  /// The colour as one pixel word of a CPixelBuffer.
  std::uint32_t toPixel() const {
    return (std::uint32_t(alpha) << 24) | (std::uint32_t(red) << 16) | (std::uint32_t(green) << 8) | blue;
  }
  static CColor fromPixel(std::uint32_t p) {
    return CColor{static_cast<unsigned char>(p >> 16), static_cast<unsigned char>(p >> 8),
                  static_cast<unsigned char>(p), static_cast<unsigned char>(p >> 24)};
  }
  bool operator==(const CColor& o) const {
    return red == o.red && green == o.green && blue == o.blue && alpha == o.alpha;
  }
  bool operator!=(const CColor& o) const { return !(*this == o); }
};

constexpr CColor kBlackCColor{0, 0, 0, 255};
constexpr CColor kWhiteCColor{255, 255, 255, 255};
