// The benchmark's input and its clock: a stereo mix of loud gated noise and a tone
// (DemoSignal::benchChannel), or a drum bus that a compressor works on all the time
// (DemoSignal::drumBus); the same samples in every host that runs the bench, as long as one timed
// pass; and the timing of one pass over it in blocks.
#pragma once

#include <functional>
#include <string>
#include <vector>

class BenchSignal {
public:
  enum Kind { kGated, kDrums };

  BenchSignal(int rate, long long frames, Kind kind = kGated);

  /// The kind named by --signal: "gated" or "drums". False for any other name.
  static bool parseKind(const std::string& name, Kind& kind);
  /// What the signal is, for the bench's heading.
  static const char* describe(Kind kind);

  int rate() const { return sampleRate; }
  long long frames() const { return static_cast<long long>(left.size()); }
  /// Channel 0 or 1 of the signal.
  const std::vector<float>& channel(int c) const { return c % 2 == 0 ? left : right; }

  /// Times one pass over the whole signal, process(offset, frames) for each block of block
  /// frames (the last one shorter), and returns nanoseconds per frame.
  double timePass(int block, const std::function<void(long long, int)>& process) const;

private:
  int sampleRate;
  std::vector<float> left, right;
};
