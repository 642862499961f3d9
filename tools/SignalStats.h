// Peak and RMS level of each channel of a signal, gathered block by block.
#pragma once

#include <string>
#include <vector>

class SignalStats {
public:
  explicit SignalStats(int channels) : peaks(channels, 0.0), squares(channels, 0.0) {}

  /// Adds frames frames of interleaved samples with channels() channels.
  void addInterleaved(const float* samples, long long frames);
  int channels() const { return static_cast<int>(peaks.size()); }
  /// Levels in dBFS (1.0 is 0 dBFS); silence gives minus infinity.
  double peakDb(int channel) const;
  double rmsDb(int channel) const;

  /// "-3.01" style text with two decimals, or "-inf".
  static std::string formatDb(double db);

private:
  std::vector<double> peaks;
  std::vector<double> squares;
  long long frameCount = 0;
};
