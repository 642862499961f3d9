// The bitmaps built into the library on platforms without a resource section (Linux): the same
// BMP files that the Windows resource script names, found by resource id.
#pragma once

#include <cstddef>

struct EmbeddedResource {
  int id;
  const unsigned char* data;  // a whole BMP file
  size_t size;
};

/// The BMP file of bitmap resource id, or null if the library has none.
const EmbeddedResource* findEmbeddedBitmap(int id);
