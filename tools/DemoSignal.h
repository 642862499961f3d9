// The tool's generated signals. Both are deterministic: the same arguments give the same samples
// (on one build; the libm's sin and exp decide the last bits).
#pragma once

#include <vector>

class DemoSignal {
public:
  /// Drum-like bursts at 120 beats per minute (kick, snare and hat voices from decaying sines
  /// and noise), bars alternating loud and quiet hits so that a compressor's work is audible
  /// and measurable. Interleaved, channels 1 or 2, peak at -1 dBFS.
  static std::vector<float> drums(int sampleRate, double seconds, int channels);

  /// A loud noise and tone mix, gated between full and -10 dB three times a second so that a
  /// compressor keeps attacking and releasing. One planar channel; peak about 0 dBFS.
  static std::vector<float> benchChannel(int sampleRate, long long frames, unsigned seed);
};
