// The audio path: the per-frame loop with bypass, makeup and the five peak followers, around the
// compressor engine, and the meter read-outs that the editor shows. Knows nothing of the host,
// the parameters or the screen.
//
// Threads: process runs on the host's audio thread and is the only writer of the meters and the
// engine's state. setBypass, setMakeupGain, setSampleRate and the engine's setControl may come from
// any thread; each value is a relaxed atomic that a block reads once at its start, so a block uses
// whole old or whole new values. The meters are stored back once at the end of a block, and any
// thread may read them. reset (on resume) runs while no audio is being processed.
#pragma once

#include <atomic>
#include <cstddef>

#include "dsp/CVeltranCompressor.h"

/// The five peak followers, linear sample amplitudes. After every processed frame the left
/// followers hold the louder channel's; the right ones keep their own.
struct MeterLevels {
  float inputLeft, inputRight, outputLeft, outputRight, gainReduction;
};

class CVeltranMeteredProcessor {
public:
  /// The engine and the meters for a host whose rate is rate (raised to 44100 if lower); the meter
  /// decay is fixed from that rate for good. Bypass off, makeup 1, meters 0.
  explicit CVeltranMeteredProcessor(float rate);

  /// Two channels of frames from inputs to outputs (the buffers may be the same, or crossed).
  /// Nothing happens when frames <= 0. A block with a buffer missing (a null array or channel,
  /// which some hosts send while they set up) produces nothing: the outputs it has are cleared,
  /// and no state changes (engine, meters), so the next whole block goes on as if it had not been.
  void process(const float* const* inputs, float* const* outputs, int frames);
  /// The same, with the detector listening to key (two channels of frames) in place of the
  /// inputs: the inputs are still what is compressed, metered and output. A null key, or one with
  /// a channel missing, is no key: the detector listens to the inputs, as process above.
  void process(const float* const* inputs, const float* const* key, float* const* outputs, int frames);
  /// Whether both input and both output channels are there (the arrays and their pointers).
  static bool hasAllBuffers(const float* const* inputs, const float* const* outputs);
  /// Zeroes frames of each output channel that is there; nothing for a null array.
  static void clearOutputs(float* const* outputs, std::size_t frames);

  /// The Bypass position: frames are copied unchanged while it is 0.5 or more.
  void setBypass(float position) { bypassValue.store(position, std::memory_order_relaxed); }
  float getBypass() const { return bypassValue.load(std::memory_order_relaxed); }
  /// The linear gain after the compressor's (no clipping: the output may pass 1).
  void setMakeupGain(float gain) { makeupGain.store(gain, std::memory_order_relaxed); }
  float getMakeupGain() const { return makeupGain.load(std::memory_order_relaxed); }
  /// The host's rate, raised to 44100 if lower (NaN too); returns the rate taken. The engine gets
  /// it truncated to an integer, for the attack and release controls set from now on.
  float setSampleRate(float rate);
  int getIntegerSampleRate() const { return integerSampleRate.load(std::memory_order_relaxed); }
  /// Empties the engine's detector window (the host resumes processing). The meters, the
  /// envelope and the gain carry over.
  void reset() { compressor.reset(); }

  MeterLevels meters() const;
  /// The per-frame decay of every follower: 10^(-1 / rate) for the rate at construction, -20 dB
  /// per second there.
  double getMeterDecay() const { return meterDecay; }

  /// The needle's display position (0.75 at 0 dBFS): the input peak for meterMode 0, the output
  /// peak for 0.5, for 1 the gain reduction (falling from 0.75 as it grows while processing,
  /// rising from 0 while bypassed); 0 for any other meterMode. Positions are compared exactly.
  float needleReadout(float meterMode, float bypassPosition) const;
  /// The tube pictures' display position: the louder input peak, both tubes alike.
  float tubeReadout() const;

  CVeltranCompressor compressor;

private:
  /// Both process calls: key is null (the detector on the inputs) or has both channels.
  void processBlock(const float* const* inputs, const float* const* key, float* const* outputs, int frames);

  std::atomic<int> integerSampleRate;
  std::atomic<float> inputPeakLeft{0.0f};
  std::atomic<float> inputPeakRight{0.0f};
  std::atomic<float> outputPeakLeft{0.0f};
  std::atomic<float> outputPeakRight{0.0f};
  std::atomic<float> gainReductionPeak{0.0f};
  const double meterDecay;
  std::atomic<float> bypassValue{0.0f};
  std::atomic<float> makeupGain{1.0f};
};
