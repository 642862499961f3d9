#include "platform/x11/X11Surface.h"

#include <X11/Xutil.h>

#include <algorithm>
#include <cstdlib>

namespace {

int bitsPerPixelOf(Display* display, int depth) {
  int count = 0;
  XPixmapFormatValues* formats = XListPixmapFormats(display, &count);
  int bits = 0;
  for (int i = 0; i < count; ++i)
    if (formats[i].depth == depth) bits = formats[i].bits_per_pixel;
  if (formats) XFree(formats);
  return bits;
}

// Scales an 8-bit channel into the bits of mask.
unsigned long channelInto(unsigned value, unsigned long mask) {
  if (!mask) return 0;
  int shift = 0;
  while (!((mask >> shift) & 1)) ++shift;
  int bits = 0;
  while ((mask >> (shift + bits)) & 1) ++bits;
  const unsigned long scaled =
      bits >= 8 ? static_cast<unsigned long>(value) << (bits - 8) : value >> (8 - bits);
  return (scaled << shift) & mask;
}

}  // namespace

X11Surface::X11Surface(Display* display, Visual* visual, int depth)
    : display(display), visual(visual), depth(depth) {
  direct = visual && (depth == 24 || depth == 32) && bitsPerPixelOf(display, depth) == 32 &&
           visual->red_mask == 0xFF0000 && visual->green_mask == 0xFF00 && visual->blue_mask == 0xFF;
}

void X11Surface::put(Drawable drawable, GC gc, const std::uint32_t* pixels, int width, int height, int left,
                     int top, int right, int bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width);
  bottom = std::min(bottom, height);
  if (!pixels || !drawable || left >= right || top >= bottom) return;
  if (!direct) {
    putConverted(drawable, gc, pixels, width, left, top, right - left, bottom - top);
    return;
  }
  // The image only borrows the buffer: Xlib reads it during XPutImage and must not free it.
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0,
                               reinterpret_cast<char*>(const_cast<std::uint32_t*>(pixels)),
                               static_cast<unsigned>(width), static_cast<unsigned>(height), 32, width * 4);
  if (!image) return;
  // The words are stored little-endian; Xlib swaps them for a server that wants the other order.
  image->byte_order = LSBFirst;
  XPutImage(display, drawable, gc, image, left, top, left, top, static_cast<unsigned>(right - left),
            static_cast<unsigned>(bottom - top));
  image->data = nullptr;
  XDestroyImage(image);
}

void X11Surface::putConverted(Drawable drawable, GC gc, const std::uint32_t* pixels, int width, int left,
                              int top, int w, int h) {
  XImage* image = XCreateImage(display, visual, static_cast<unsigned>(depth), ZPixmap, 0, nullptr,
                               static_cast<unsigned>(w), static_cast<unsigned>(h), 32, 0);
  if (!image) return;
  image->data = static_cast<char*>(std::malloc(static_cast<size_t>(image->bytes_per_line) * h));
  if (!image->data) {
    XDestroyImage(image);
    return;
  }
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint32_t p = pixels[static_cast<size_t>(top + y) * width + left + x];
      XPutPixel(image, x, y,
                channelInto((p >> 16) & 0xFF, visual->red_mask) |
                    channelInto((p >> 8) & 0xFF, visual->green_mask) |
                    channelInto(p & 0xFF, visual->blue_mask));
    }
  XPutImage(display, drawable, gc, image, 0, 0, left, top, static_cast<unsigned>(w),
            static_cast<unsigned>(h));
  XDestroyImage(image);  // frees the converted pixels too
}
