// What the editor expects of each bitmap resource, and a reader of the DIB header that both the
// BMP files (after their 14-byte file header) and Windows bitmap resources start with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "resources/ResourceIds.h"

namespace resourcetest {

struct ExpectedBitmap {
  int id;
  int width;
  int frames;
  int frameHeight;
};

inline constexpr ExpectedBitmap kExpectedBitmaps[] = {
    {kBitmapBackground, 660, 1, 289},
    {kBitmapKnob, 67, 65, 67},
    {kBitmapBypassButton, 61, 2, 15},
    {kBitmapArrowLeft, 19, 2, 18},
    {kBitmapArrowRight, 19, 2, 18},
    {kBitmapDarkStrip, 171, 1, 16},
    {kBitmapMeterSwitch, 94, 3, 27},
    {kBitmapModeSwitch, 62, 2, 27},
    {kBitmapNeedleMeter, 99, 100, 61},
    {kBitmapTube, 37, 11, 62},
    // The 2x pictures: twice the width and frame height, the same frames.
    {kBitmapBackground2x, 1320, 1, 578},
    {kBitmapKnob2x, 134, 65, 134},
    {kBitmapBypassButton2x, 122, 2, 30},
    {kBitmapArrowLeft2x, 38, 2, 36},
    {kBitmapArrowRight2x, 38, 2, 36},
    {kBitmapDarkStrip2x, 342, 1, 32},
    {kBitmapMeterSwitch2x, 188, 3, 54},
    {kBitmapModeSwitch2x, 124, 2, 54},
    {kBitmapNeedleMeter2x, 198, 100, 122},
    {kBitmapTube2x, 74, 11, 124},
};

inline uint32_t readU32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24);
}
inline uint16_t readU16(const unsigned char* p) {
  return uint16_t(p[0] | (p[1] << 8));
}

// The fields of a 40-byte BITMAPINFOHEADER that the toolkit's decoder relies on.
struct DibHeader {
  uint32_t headerSize;
  int32_t width;
  int32_t height;  // positive: rows stored bottom-up
  uint16_t planes;
  uint16_t bitsPerPixel;
  uint32_t compression;  // 0: uncompressed

  static DibHeader read(const unsigned char* p) {
    return {readU32(p),      int32_t(readU32(p + 4)), int32_t(readU32(p + 8)),
            readU16(p + 12), readU16(p + 14),         readU32(p + 16)};
  }
  size_t pixelBytes() const { return size_t((width * 3 + 3) & ~3) * size_t(height); }
};

}  // namespace resourcetest
