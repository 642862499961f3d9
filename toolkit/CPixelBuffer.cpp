#include "toolkit/CPixelBuffer.h"

#include <algorithm>

CPixelBuffer::CPixelBuffer(int width, int height)
    : width(std::max(width, 0)),
      height(std::max(height, 0)),
      pixels(static_cast<size_t>(this->width) * this->height, 0xFF000000u) {}
