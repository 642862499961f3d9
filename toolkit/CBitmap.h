// A picture from the library's bitmap resources, shared by reference count: whoever keeps a
// pointer calls remember() (the creator's reference comes with construction) and drops it with
// forget(); the last forget() deletes the bitmap. remember and forget are for the thread that owns
// the bitmap (its editor's); the pixels are another matter.
//
// The decoded pixels of a resource are the process's, shared by every bitmap of that resource in
// every instance: decoded once on first use, immutable, held by reference count, and released when
// the last bitmap holding them goes. Bitmaps of one resource may be made and deleted on several
// threads at once (instances created and destroyed by a host's threads). So are a resource's 2x
// pixels, which a bitmap decodes the first time something draws it at twice the resolution.
#pragma once

#include <cstddef>
#include <memory>

#include "toolkit/CPixelBuffer.h"

class CBitmap {
public:
  /// Bitmap resource resourceId, sharing the pixels that another bitmap of it already holds. A
  /// missing or undecodable resource gives a 0 x 0 bitmap.
  explicit CBitmap(int resourceId);
  /// A picture decoded from a packed DIB in memory (0 x 0 if it is not a supported bitmap).
  CBitmap(const unsigned char* dib, size_t size);
  /// A picture made by the caller.
  explicit CBitmap(CPixelBuffer pixels);

  CBitmap(const CBitmap&) = delete;
  CBitmap& operator=(const CBitmap&) = delete;

  void remember() { ++references; }
  void forget();
  int getNbReference() const { return references; }

  int getWidth() const { return pixels->getWidth(); }
  int getHeight() const { return pixels->getHeight(); }
  int getResourceId() const { return resourceId; }
  bool isLoaded() const { return !pixels->isEmpty(); }
  const CPixelBuffer& getPixels() const { return *pixels; }
  /// The pixels for drawing at drawScale device pixels per unit (1 or 2). At 2: the resource's 2x
  /// picture (its id plus kBitmapScaledIdOffset), decoded on first use and shared by the process
  /// as the 1x pixels are; a bitmap with none of exactly twice its size (one made from memory)
  /// doubles each of its pixels. The bitmap's thread only.
  const CPixelBuffer& getPixels(int drawScale) const;

  /// How many bitmaps of the process hold the decoded pixels of resourceId now; 0 once they are
  /// released (or were never decoded). Any thread.
  static long sharedHolders(int resourceId);

private:
  ~CBitmap() = default;

  std::shared_ptr<const CPixelBuffer> pixels;
  mutable std::shared_ptr<const CPixelBuffer> doubledPixels;  // made by the first getPixels(2)
  int resourceId = 0;
  int references = 1;
};
