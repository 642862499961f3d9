// The bitmaps compiled into the core library: each of the ten is a complete, well-formed BMP file
// of the size and frame layout that the editor's controls are built from.
#include <gtest/gtest.h>

#include "BitmapTable.h"
#include "resources/EmbeddedResources.h"

namespace {

using namespace resourcetest;

constexpr size_t kFileHeaderSize = 14;

DibHeader headerOf(const EmbeddedResource& bmp) {
  return DibHeader::read(bmp.data + kFileHeaderSize);
}

// Pixel (x, y) of a 24-bit bottom-up BMP file, as 0xRRGGBB.
uint32_t pixel(const EmbeddedResource& bmp, int x, int y) {
  const DibHeader h = headerOf(bmp);
  const size_t row = size_t((h.width * 3 + 3) & ~3);
  const unsigned char* p = bmp.data + readU32(bmp.data + 10) + row * size_t(h.height - 1 - y) + 3 * x;
  return (uint32_t(p[2]) << 16) | (p[1] << 8) | p[0];
}

TEST(EmbeddedBitmap, EachIsAnUncompressedBottomUpBmpOfTheEditorsSize) {
  for (const ExpectedBitmap& expected : kExpectedBitmaps) {
    SCOPED_TRACE(expected.id);
    const EmbeddedResource* bmp = findEmbeddedBitmap(expected.id);
    ASSERT_NE(bmp, nullptr);
    EXPECT_EQ(bmp->id, expected.id);
    ASSERT_GE(bmp->size, kFileHeaderSize + 40);
    EXPECT_EQ(0, std::memcmp(bmp->data, "BM", 2));
    EXPECT_EQ(readU32(bmp->data + 2), bmp->size);
    const DibHeader h = headerOf(*bmp);
    EXPECT_EQ(h.headerSize, 40u);
    EXPECT_EQ(h.width, expected.width);
    EXPECT_EQ(h.height, expected.frames * expected.frameHeight);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bitsPerPixel, 24);
    EXPECT_EQ(h.compression, 0u);
    const uint32_t pixelOffset = readU32(bmp->data + 10);
    EXPECT_GE(pixelOffset, kFileHeaderSize + 40);
    EXPECT_LE(pixelOffset + h.pixelBytes(), bmp->size);
  }
}

TEST(EmbeddedBitmap, IdsOutsideTheSetHaveNone) {
  for (int id : {0, -1, 10000, 10003, 1028, 30002}) EXPECT_EQ(findEmbeddedBitmap(id), nullptr) << id;
}

// One knob strip serves five places, and it is drawn opaque: its corners must match the panel
// at every knob's corners, or each knob shows a square seam.
TEST(EmbeddedBitmap, KnobCornersMatchTheBackgroundAtEveryKnob) {
  const EmbeddedResource& background = *findEmbeddedBitmap(kBitmapBackground);
  const EmbeddedResource& knob = *findEmbeddedBitmap(kBitmapKnob);
  const int corners[][2] = {{0, 0}, {66, 0}, {0, 66}, {66, 66}};
  for (const auto& at : {std::pair{230, 67}, {230, 183}, {389, 67}, {389, 183}, {544, 183}}) {
    for (int frame : {0, 32, 64}) {
      for (const auto& c : corners) {
        EXPECT_EQ(pixel(knob, c[0], frame * 67 + c[1]), pixel(background, at.first + c[0], at.second + c[1]))
            << "knob at " << at.first << "," << at.second << " frame " << frame;
      }
    }
  }
}

}  // namespace
