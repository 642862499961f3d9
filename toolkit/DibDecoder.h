// Decoding of uncompressed Windows bitmaps, the format of the library's bitmap resources: 24-bit and
// 32-bit pixels, rows stored bottom-up (positive height) or top-down (negative height). Anything
// else (palettes, RLE, truncated or absurd headers) is refused rather than guessed at.
#pragma once

#include <cstddef>

#include "toolkit/CPixelBuffer.h"

/// A packed DIB: BITMAPINFOHEADER (or a larger header), colour masks or palette if any, then the
/// rows. Returns false and leaves out untouched if the data is not a supported bitmap.
bool decodePackedDib(const unsigned char* dib, size_t size, CPixelBuffer& out);

/// A whole BMP file: the 14-byte file header ("BM", size, offset of the rows), then a packed DIB.
bool decodeBmpFile(const unsigned char* file, size_t size, CPixelBuffer& out);
