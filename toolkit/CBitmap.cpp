#include "toolkit/CBitmap.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "platform/BitmapResource.h"
#include "resources/ResourceIds.h"
#include "toolkit/DibDecoder.h"

namespace {

// The decoded resources of the process, by id. The table holds them weakly: the bitmaps hold them,
// and the pixels go with the last one. An expired entry is replaced at the next use, so the table
// never grows past the library's few resources. Decoding happens under the lock: a second instance
// asking for the same picture waits for it rather than decoding it again.
std::mutex decodedLock;
std::unordered_map<int, std::weak_ptr<const CPixelBuffer>>& decodedResources() {
  static std::unordered_map<int, std::weak_ptr<const CPixelBuffer>> decoded;
  return decoded;
}

std::shared_ptr<const CPixelBuffer> decodeResource(int resourceId) {
  std::lock_guard<std::mutex> lock(decodedLock);
  std::weak_ptr<const CPixelBuffer>& entry = decodedResources()[resourceId];
  if (std::shared_ptr<const CPixelBuffer> shared = entry.lock()) return shared;
  auto decoded = std::make_unique<CPixelBuffer>();
  size_t size = 0;
  if (const unsigned char* dib = findBitmapResource(resourceId, &size)) decodePackedDib(dib, size, *decoded);
  // Not make_shared: the pixels are freed with the last holder, not with the table's weak entry.
  std::shared_ptr<const CPixelBuffer> shared(decoded.release());
  entry = shared;
  return shared;
}

// Each pixel of picture as a square of two by two.
std::shared_ptr<const CPixelBuffer> doubled(const CPixelBuffer& picture) {
  auto result = std::make_shared<CPixelBuffer>(picture.getWidth() * 2, picture.getHeight() * 2);
  for (int y = 0; y < result->getHeight(); ++y) {
    const std::uint32_t* from = picture.row(y / 2);
    std::uint32_t* to = result->row(y);
    for (int x = 0; x < result->getWidth(); ++x) to[x] = from[x / 2];
  }
  return result;
}

std::shared_ptr<const CPixelBuffer> decodeDib(const unsigned char* dib, size_t size) {
  auto decoded = std::make_shared<CPixelBuffer>();
  decodePackedDib(dib, size, *decoded);
  return decoded;
}

}  // namespace

CBitmap::CBitmap(int resourceId) : pixels(decodeResource(resourceId)), resourceId(resourceId) {}

CBitmap::CBitmap(const unsigned char* dib, size_t size) : pixels(decodeDib(dib, size)) {}

CBitmap::CBitmap(CPixelBuffer picture) : pixels(std::make_shared<const CPixelBuffer>(std::move(picture))) {}

const CPixelBuffer& CBitmap::getPixels(int drawScale) const {
  if (drawScale != 2) return *pixels;
  if (!doubledPixels) {
    if (resourceId != 0) doubledPixels = decodeResource(resourceId + kBitmapScaledIdOffset);
    if (!doubledPixels || doubledPixels->getWidth() != 2 * getWidth() ||
        doubledPixels->getHeight() != 2 * getHeight())
      doubledPixels = doubled(*pixels);
  }
  return *doubledPixels;
}

void CBitmap::forget() {
  if (--references <= 0) delete this;
}

long CBitmap::sharedHolders(int resourceId) {
  std::lock_guard<std::mutex> lock(decodedLock);
  const auto found = decodedResources().find(resourceId);
  return found == decodedResources().end() ? 0 : found->second.use_count();
}
