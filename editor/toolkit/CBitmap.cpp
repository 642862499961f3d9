#include "editor/toolkit/CBitmap.h"

#include <utility>

#include "editor/toolkit/DibDecoder.h"
#include "platform/BitmapResource.h"

CBitmap::CBitmap(int resourceId) : resourceId(resourceId) {
  size_t size = 0;
  if (const unsigned char* dib = findBitmapResource(resourceId, &size)) decodePackedDib(dib, size, pixels);
}

CBitmap::CBitmap(const unsigned char* dib, size_t size) {
  decodePackedDib(dib, size, pixels);
}

CBitmap::CBitmap(CPixelBuffer pixels) : pixels(std::move(pixels)) {}

void CBitmap::forget() {
  if (--references <= 0) delete this;
}
