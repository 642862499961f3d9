#include "toolkit/CAreaScaler.h"

#include <algorithm>
#include <cmath>

CAreaScaler::CAreaScaler(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight)
    : sourceWidth(sourceWidth),
      sourceHeight(sourceHeight),
      targetWidth(targetWidth),
      targetHeight(targetHeight),
      columns(taps(sourceWidth, targetWidth)),
      rows(taps(sourceHeight, targetHeight)) {}

std::vector<CAreaScaler::Tap> CAreaScaler::taps(int sourceSize, int targetSize) {
  std::vector<Tap> result(static_cast<size_t>(std::max(targetSize, 0)));
  if (targetSize <= 0 || sourceSize <= 0) return result;
  const double step = static_cast<double>(sourceSize) / targetSize;  // >= 1: at most 4 taps below 3
  for (int i = 0; i < targetSize; ++i) {
    const double from = i * step, to = std::min((i + 1) * step, static_cast<double>(sourceSize));
    Tap& tap = result[static_cast<size_t>(i)];
    tap.first = static_cast<int>(std::floor(from));
    const int last = std::min(static_cast<int>(std::ceil(to)) - 1, sourceSize - 1);
    tap.count = std::min(last - tap.first + 1, 4);
    int sum = 0, largest = 0;
    for (int k = 0; k < tap.count; ++k) {
      const double covered = std::min(to, tap.first + k + 1.0) - std::max(from, tap.first + k + 0.0);
      tap.weights[k] = static_cast<std::uint16_t>(std::lround(covered / (to - from) * (1 << kWeightBits)));
      sum += tap.weights[k];
      if (tap.weights[k] > tap.weights[largest]) largest = k;
    }
    // The rounding's remainder goes to the largest weight: the weights sum to one exactly.
    tap.weights[largest] = static_cast<std::uint16_t>(tap.weights[largest] + (1 << kWeightBits) - sum);
  }
  return result;
}

CRect CAreaScaler::targetAreaOf(const CRect& sourceArea) const {
  if (sourceWidth <= 0 || sourceHeight <= 0) return CRect();
  auto down = [](int v, int target, int source) {
    return static_cast<int>(std::floor(double(v) * target / source));
  };
  auto up = [](int v, int target, int source) {
    return static_cast<int>(std::ceil(double(v) * target / source));
  };
  return CRect(down(sourceArea.left, targetWidth, sourceWidth),
               down(sourceArea.top, targetHeight, sourceHeight),
               up(sourceArea.right, targetWidth, sourceWidth),
               up(sourceArea.bottom, targetHeight, sourceHeight))
      .intersection(CRect(0, 0, targetWidth, targetHeight));
}

namespace {

constexpr int kRound = 1 << 13;

std::uint32_t mixPixels(const std::uint32_t* pixels, int stride, const std::uint16_t* weights, int count) {
  unsigned r = kRound, g = kRound, b = kRound;
  for (int k = 0; k < count; ++k) {
    const std::uint32_t p = pixels[k * stride];
    r += ((p >> 16) & 0xFF) * weights[k];
    g += ((p >> 8) & 0xFF) * weights[k];
    b += (p & 0xFF) * weights[k];
  }
  return 0xFF000000u | ((r >> 14) << 16) | ((g >> 14) << 8) | (b >> 14);
}

}  // namespace

void CAreaScaler::scale(const CPixelBuffer& source, CPixelBuffer& target, const CRect& wanted) {
  const CRect area = wanted.intersection(CRect(0, 0, targetWidth, targetHeight));
  if (area.isEmpty() || source.getWidth() != sourceWidth || source.getHeight() != sourceHeight ||
      target.getWidth() != targetWidth || target.getHeight() != targetHeight)
    return;
  // First across, for every source row the area's rows reach, then down.
  const int firstRow = rows[static_cast<size_t>(area.top)].first;
  const Tap& lastTap = rows[static_cast<size_t>(area.bottom - 1)];
  const int rowCount = lastTap.first + lastTap.count - firstRow;
  const int width = area.width();
  across.resize(static_cast<size_t>(rowCount) * width);
  for (int y = 0; y < rowCount; ++y) {
    const std::uint32_t* from = source.row(firstRow + y);
    std::uint32_t* to = across.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const Tap& tap = columns[static_cast<size_t>(area.left + x)];
      to[x] = mixPixels(from + tap.first, 1, tap.weights, tap.count);
    }
  }
  for (int y = area.top; y < area.bottom; ++y) {
    const Tap& tap = rows[static_cast<size_t>(y)];
    const std::uint32_t* from = across.data() + static_cast<size_t>(tap.first - firstRow) * width;
    std::uint32_t* to = target.row(y) + area.left;
    for (int x = 0; x < width; ++x) to[x] = mixPixels(from + x, width, tap.weights, tap.count);
  }
}
