#include "toolkit/DibDecoder.h"

#include <cstdint>

namespace {

constexpr size_t kInfoHeaderSize = 40;
constexpr size_t kFileHeaderSize = 14;
// Far beyond any editor picture, and small enough that width x height x 4 cannot overflow.
constexpr std::int64_t kMaxSide = 16384;
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;

std::uint32_t le32(const unsigned char* p) {
  return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
         (std::uint32_t(p[3]) << 24);
}
std::uint16_t le16(const unsigned char* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

// pixelOffset: where the rows start, counted from the start of the DIB; 0 = right after the
// header, masks and palette.
bool decode(const unsigned char* dib, size_t size, size_t pixelOffset, CPixelBuffer& out) {
  if (!dib || size < kInfoHeaderSize) return false;
  const std::uint32_t headerSize = le32(dib);
  if (headerSize < kInfoHeaderSize || headerSize > size) return false;
  const std::int64_t width = static_cast<std::int32_t>(le32(dib + 4));
  const std::int64_t rawHeight = static_cast<std::int32_t>(le32(dib + 8));
  const unsigned bitCount = le16(dib + 14);
  const std::uint32_t compression = le32(dib + 16);
  const std::uint32_t coloursUsed = le32(dib + 32);
  const bool topDown = rawHeight < 0;
  const std::int64_t height = topDown ? -rawHeight : rawHeight;
  if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
  if (bitCount != 24 && bitCount != 32) return false;

  size_t masksSize = 0;
  if (compression == kBitFields) {
    // Only the plain layout (B, G, R, unused or alpha) is accepted; its masks follow a 40-byte
    // header and are part of a larger one.
    if (bitCount != 32) return false;
    const unsigned char* masks = dib + kInfoHeaderSize;
    if (size < kInfoHeaderSize + 12) return false;
    if (le32(masks) != 0x00FF0000u || le32(masks + 4) != 0x0000FF00u || le32(masks + 8) != 0x000000FFu)
      return false;
    if (headerSize == kInfoHeaderSize) masksSize = 12;
  } else if (compression != kRgb) {
    return false;
  }
  if (coloursUsed > 256) return false;
  if (pixelOffset == 0) pixelOffset = headerSize + masksSize + size_t(coloursUsed) * 4;

  const size_t rowBytes = static_cast<size_t>((width * bitCount + 31) / 32 * 4);
  const size_t needed = rowBytes * static_cast<size_t>(height);
  if (pixelOffset > size || size - pixelOffset < needed) return false;

  const int w = static_cast<int>(width), h = static_cast<int>(height);
  CPixelBuffer pixels(w, h);
  bool anyAlpha = false;
  for (int y = 0; y < h; ++y) {
    const unsigned char* src = dib + pixelOffset + rowBytes * static_cast<size_t>(topDown ? y : h - 1 - y);
    std::uint32_t* dst = pixels.row(y);
    for (int x = 0; x < w; ++x) {
      if (bitCount == 24) {
        dst[x] = 0xFF000000u | (std::uint32_t(src[2]) << 16) | (std::uint32_t(src[1]) << 8) | src[0];
        src += 3;
      } else {
        dst[x] = le32(src);
        anyAlpha = anyAlpha || (src[3] != 0);
        src += 4;
      }
    }
  }
  // Most 32-bit bitmaps leave the fourth byte 0 ("unused"); only a picture that sets it somewhere
  // is taken to carry alpha.
  if (bitCount == 32 && !anyAlpha)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) pixels.row(y)[x] |= 0xFF000000u;
  out = std::move(pixels);
  return true;
}

}  // namespace

bool decodePackedDib(const unsigned char* dib, size_t size, CPixelBuffer& out) {
  return decode(dib, size, 0, out);
}

bool decodeBmpFile(const unsigned char* file, size_t size, CPixelBuffer& out) {
  if (!file || size < kFileHeaderSize + kInfoHeaderSize || file[0] != 'B' || file[1] != 'M') return false;
  const std::uint32_t rowsAt = le32(file + 10);
  if (rowsAt < kFileHeaderSize + kInfoHeaderSize || rowsAt > size) return false;
  return decode(file + kFileHeaderSize, size - kFileHeaderSize, rowsAt - kFileHeaderSize, out);
}
