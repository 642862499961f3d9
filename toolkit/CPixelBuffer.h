// A software picture: width x height pixels, top row first, no padding. Each pixel is one 32-bit
// word 0xAARRGGBB; on our little-endian targets its bytes are B, G, R, A, the layout that a 32-bit
// Windows DIB and a 24-bit-depth X11 image use, so a backend presents it without converting.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CPixelBuffer {
public:
  CPixelBuffer() = default;
  /// Negative sizes count as 0. Every pixel starts opaque black.
  CPixelBuffer(int width, int height);

  int getWidth() const { return width; }
  int getHeight() const { return height; }
  bool isEmpty() const { return width == 0 || height == 0; }
  std::uint32_t* data() { return pixels.data(); }
  const std::uint32_t* data() const { return pixels.data(); }
  std::uint32_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width; }
  const std::uint32_t* row(int y) const { return pixels.data() + static_cast<std::size_t>(y) * width; }
  /// The pixel at (x, y); the caller keeps x and y inside the picture.
  std::uint32_t at(int x, int y) const { return row(y)[x]; }
  void set(int x, int y, std::uint32_t p) { row(y)[x] = p; }

private:
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};
