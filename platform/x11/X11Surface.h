// Puts parts of a frame buffer (BGRA words 0xAARRGGBB, top row first, no padding) on an X
// drawable. On the usual 24- and 32-bit TrueColor visuals the buffer is sent as it is; any other
// visual gets each pixel converted through its colour masks (slower, but shown right).
//
// Thread rule: the thread that owns the Display.
#pragma once

#include <X11/Xlib.h>

#include <cstdint>

class X11Surface {
public:
  X11Surface(Display* display, Visual* visual, int depth);

  /// Shows pixels (width x height) from (left, top) up to (right, bottom), exclusive, at the same
  /// place in drawable. The rectangle is cut to the buffer; an empty one sends nothing.
  void put(Drawable drawable, GC gc, const std::uint32_t* pixels, int width, int height, int left, int top,
           int right, int bottom);

private:
  void putConverted(Drawable drawable, GC gc, const std::uint32_t* pixels, int width, int left, int top,
                    int w, int h);

  Display* display;
  Visual* visual;
  int depth;
  bool direct;  // the visual's pixel layout is the buffer's
};
