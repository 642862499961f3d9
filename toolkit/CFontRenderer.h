// Anti-aliased text in the embedded fonts, drawn straight into a CPixelBuffer. Glyphs are
// rasterised once per face, size and character and kept for the life of the library, shared by
// every editor of the process.
//
// Thread rule: any user-interface thread (two instances' editors may draw on two threads at once;
// the glyph cache is locked). Never the audio thread: rasterising a glyph allocates.
#pragma once

#include <memory>

#include "toolkit/CColor.h"
#include "toolkit/CPixelBuffer.h"
#include "toolkit/CRect.h"

struct CFontStyle {
  /// Em height in pixels, as a Windows font created with height -pixelSize: "Arial 12" is 12.
  int pixelSize;
  bool bold;
};

class CFontRenderer {
public:
  /// The one renderer of the library, made on first use.
  static CFontRenderer& instance();
  ~CFontRenderer();

  /// Width in pixels of text on one line: the sum of the characters' rounded advances, as GDI
  /// lays out text without kerning.
  int textWidth(const char* text, const CFontStyle& style);
  /// Rounded distances from the baseline to the font's top and bottom, in pixels (both >= 0).
  int ascent(const CFontStyle& style);
  int descent(const CFontStyle& style);
  /// Draws text with its first pen position at (x, baseline), blending colour into target by each
  /// pixel's coverage; nothing outside clip (or the target) is touched. Text is single-byte
  /// Windows-1252.
  void drawText(CPixelBuffer& target, const CRect& clip, int x, int baseline, const char* text,
                const CFontStyle& style, const CColor& colour);

private:
  CFontRenderer();
  struct Impl;
  std::unique_ptr<Impl> impl;
};
