// The stereo-linked feed-forward compressor: one linear gain per stereo sample pair.
// Knows nothing of VST, parameters, meters or bypass.
//
// Threads: setControl, setSampleRate and getControl may run on any host thread; they touch only
// the settings and the coefficients derived from them, which are relaxed atomics so the audio
// thread reads each one whole. computeGain (and CompressorBlock, its block form) runs on the
// audio thread and owns the state. reset() writes the state too: the host calls it on resume,
// while no audio is being processed.
#pragma once

#include <atomic>
#include <cstdint>

/// The detector's moving average: the last 64 decimated detector inputs, each already times 0.25.
struct DetectorWindow {
  double entries[64];
  int32_t writeIndex;  // entry to replace next, 0..63
  double sum;          // running sum of the entries
};

class CVeltranCompressor {
public:
  /// rate is raised to 44100 if lower. Every setting starts at 0 until setControl is called.
  explicit CVeltranCompressor(double rate);
  virtual ~CVeltranCompressor();
  CVeltranCompressor(const CVeltranCompressor&) = delete;
  CVeltranCompressor& operator=(const CVeltranCompressor&) = delete;

  /// Empties the detector window; envelope, level, gains, counter and settings carry over.
  virtual void reset();
  /// Stores the rate (at least 44100) for the next attack and release coefficients.
  virtual void setSampleRate(double rate);
  /// Sets one control from a normalised value n in 0..1: 0 Mode, 1 Attack, 2 Release,
  /// 3 Threshold, 4 Ratio. Other indices are ignored.
  virtual void setControl(int index, double value);
  /// A control in real units (Mode, ms, ms, dB, ratio); 0 for other indices.
  virtual double getControl(int index);
  /// Advances the engine by one sample frame and returns the new gain (at most 1).
  /// Must be called exactly once per frame: decimation and time constants count calls.
  /// A non-finite detector input (NaN, +-Inf) enters the detector as 0, so one bad sample
  /// cannot poison the window sum and the envelope for good.
  virtual double computeGain(float left, float right);
  virtual void resetCounter();

protected:
  friend class CompressorBlock;

  // Settings and their derived coefficients: written by setControl / setSampleRate on a host
  // thread, read by the audio thread.
  std::atomic<double> sampleRate;
  std::atomic<double> thresholdDb;
  std::atomic<double> ratio;
  double kneeHalfWidthDb;  // constant 1.0 from construction on
  std::atomic<double> attackMs;
  std::atomic<double> releaseMs;
  std::atomic<double> detectorMode;
  // State: the audio thread's alone.
  double gain;
  std::atomic<double> gainSmoothCoef;
  std::atomic<double> gainSmoothComplement;
  std::atomic<double> kneeLow;
  std::atomic<double> kneeHigh;
  std::atomic<double> slope;
  double envelope;
  std::atomic<double> attackCoef;
  std::atomic<double> releaseCoef;
  double level;
  double gainTarget;
  uint32_t sampleCounter;
  DetectorWindow* window;
};
