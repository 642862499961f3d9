// Bitmap resources of the plug-in library, found by resource id. On Windows they are BITMAP
// resources of the module in hInstance; elsewhere the BMP files are embedded in the library.
#pragma once

#include <cstddef>

/// The packed DIB (BITMAPINFOHEADER, optional colour masks or palette, then the pixel rows) of
/// bitmap resource id, and its size in bytes; null if there is none. The bytes live as long as the
/// library and must not be freed.
const unsigned char* findBitmapResource(int id, size_t* size);
