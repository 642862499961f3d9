// A picture from the library's bitmap resources, shared by reference count: whoever keeps a
// pointer calls remember() (the creator's reference comes with construction) and drops it with
// forget(); the last forget() deletes the bitmap. UI thread only.
#pragma once

#include <cstddef>

#include "editor/toolkit/CPixelBuffer.h"

class CBitmap {
public:
  /// Loads bitmap resource resourceId. A missing or undecodable resource gives a 0 x 0 bitmap.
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

  int getWidth() const { return pixels.getWidth(); }
  int getHeight() const { return pixels.getHeight(); }
  int getResourceId() const { return resourceId; }
  bool isLoaded() const { return !pixels.isEmpty(); }
  const CPixelBuffer& getPixels() const { return pixels; }

private:
  ~CBitmap() = default;

  CPixelBuffer pixels;
  int resourceId = 0;
  int references = 1;
};
