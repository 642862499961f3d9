#include "toolkit/CMovieBitmap.h"

#include <algorithm>
#include <cmath>

CMovieBitmap::CMovieBitmap(const CRect& size, CControlListener* listener, long tag, int subPixmaps,
                           int heightOfOneImage, CBitmap* background, const CPoint& offset)
    : CControl(size, listener, tag, background),
      subPixmaps(std::max(subPixmaps, 1)),
      heightOfOneImage(heightOfOneImage),
      offset(offset) {}

void CMovieBitmap::draw(CDrawContext* context) {
  const float v = getValue();
  int frameIndex = 0;
  if (v > 0.0f)  // false for NaN too
    frameIndex = static_cast<int>(std::floor(std::min(v, 1.0f) * static_cast<float>(subPixmaps - 1) + 0.5f));
  drawStripFrame(context, frameIndex, heightOfOneImage, offset);
}
