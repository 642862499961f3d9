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

  /// A drum bus for a compressor that works all the time: pink-ish noise in bursts, sixteenths at
  /// 120 beats per minute with accents, falling only a few dB between hits, softly clipped. About
  /// -12 dBFS RMS, so that a -20 dB threshold's knee lies below it nearly always (Peak detection
  /// always; RMS detection, which reads half the RMS, 95% of the detector steps). Two planar
  /// channels, mostly common noise.
  static void drumBus(int sampleRate, long long frames, std::vector<float>& left, std::vector<float>& right);
};
