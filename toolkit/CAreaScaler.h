// Shrinks a picture to a smaller size by area: each target pixel is the mean of the source pixels
// under it, weighted by how much of each it covers (a box filter, as sharp as a reduction gets
// without ringing). The frame uses it to show its 2x drawing at 125%, 150% and 175%.
#pragma once

#include <cstdint>
#include <vector>

#include "toolkit/CPixelBuffer.h"
#include "toolkit/CRect.h"

class CAreaScaler {
public:
  /// From a sourceWidth x sourceHeight picture to a targetWidth x targetHeight one, each target
  /// size at most its source size.
  CAreaScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

  /// Writes the pixels of area (target pixels, clipped to the target) from source. The weights
  /// are fixed-point and sum to one exactly, so a flat colour stays that colour.
  void scale(const CPixelBuffer& source, CPixelBuffer& target, const CRect& area);

  /// The target pixels that source pixels sourceArea reach.
  CRect targetAreaOf(const CRect& sourceArea) const;

private:
  struct Tap {
    int first;  // first source pixel
    int count;
    std::uint16_t weights[4];  // of 1 << kWeightBits
  };
  static constexpr int kWeightBits = 14;
  static std::vector<Tap> taps(int sourceSize, int targetSize);

  int sourceWidth, sourceHeight, targetWidth, targetHeight;
  std::vector<Tap> columns, rows;
  std::vector<std::uint32_t> across;  // one row of the first pass, per needed source row
};
