#include <cstring>

#include "platform/BitmapResource.h"
#include "resources/EmbeddedResources.h"

namespace {
constexpr size_t kBmpFileHeaderSize = 14;
}

const unsigned char* findBitmapResource(int id, size_t* size) {
  const EmbeddedResource* resource = findEmbeddedBitmap(id);
  // An embedded resource is a whole BMP file: the packed DIB follows the 14-byte file header.
  if (!resource || !resource->data || resource->size <= kBmpFileHeaderSize ||
      std::memcmp(resource->data, "BM", 2) != 0)
    return nullptr;
  *size = resource->size - kBmpFileHeaderSize;
  return resource->data + kBmpFileHeaderSize;
}
