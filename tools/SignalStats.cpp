#include "tools/SignalStats.h"

#include <cmath>
#include <cstdio>
#include <limits>

void SignalStats::addInterleaved(const float* samples, long long frames) {
  const int n = channels();
  for (long long f = 0; f < frames; ++f) {
    for (int c = 0; c < n; ++c) {
      const double x = samples[f * n + c];
      peaks[c] = std::fmax(peaks[c], std::fabs(x));
      squares[c] += x * x;
    }
  }
  frameCount += frames;
}

namespace {

double toDb(double linear) {
  return linear > 0.0 ? 20.0 * std::log10(linear) : -std::numeric_limits<double>::infinity();
}

}  // namespace

double SignalStats::peakDb(int channel) const {
  return toDb(peaks[channel]);
}

double SignalStats::rmsDb(int channel) const {
  return frameCount > 0 ? toDb(std::sqrt(squares[channel] / frameCount)) : toDb(0.0);
}

std::string SignalStats::formatDb(double db) {
  if (std::isinf(db) && db < 0) return "-inf";
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", db);
  return text;
}
