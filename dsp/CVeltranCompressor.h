// The stereo-linked feed-forward compressor: one linear gain per stereo sample pair.
// Knows nothing of VST, parameters, meters or bypass.
//
// Threads: setControl, setSampleRate and getControl may run on any host thread. They only
// publish the controls, each one whole (a relaxed atomic). The audio thread derives every
// coefficient from the published controls itself, at the start of each block (refreshSettings),
// so a block never computes with the coefficient of one setting and the complement of another.
// computeGain and CVeltranCompressorBlock, its block form, run on the audio thread and own the state and
// the derived settings. reset() writes the state too: the host calls it on resume, while no
// audio is being processed.
//
// No control value, however absurd, can leave the state (envelope, gain, detector window)
// non-finite: a control value whose setting or coefficients would not be finite is ignored, and a
// gain computer result too large for the smoother (possible only when a ratio below 1:1 asks for
// upward gain) keeps the previous target (detector::keepFinite).
#pragma once

#include <atomic>
#include <cstdint>

#include "dsp/DetectorWindow.h"

/// What the engine computes with, derived from the controls; every value finite.
struct CompressorSettings {
  double thresholdDb;           // dB, 0 down to -60 within the controls' range
  double ratio;                 // 1 to 10 within the range
  double attackMs;              // 1 to 1000 within the range
  double releaseMs;             // 50 to 5000 within the range
  double detectorMode;          // above 0.5 Peak, otherwise RMS
  double gainSmoothCoef;        // attackCoef / 4: the output smoother's weight on the previous gain
  double gainSmoothComplement;  // 1 - gainSmoothCoef
  double kneeLow;               // linear level where the knee begins, a half-width below the threshold
  double kneeHigh;              // linear level where the knee ends, a half-width above the threshold
  double slope;                 // (ratio - 1) / ratio
  double attackCoef;            // one-pole coefficient while the envelope rises
  double releaseCoef;           // one-pole coefficient while the envelope falls
};

class CVeltranCompressor {
public:
  /// The five controls, each set from a normalised value n (0..1 in use).
  enum Control { kMode = 0, kAttack, kRelease, kThreshold, kRatio, kNumControls };

  /// rate is raised to 44100 if lower. Every setting and coefficient is 0 until its control is set.
  explicit CVeltranCompressor(double rate);
  virtual ~CVeltranCompressor();
  CVeltranCompressor(const CVeltranCompressor&) = delete;
  CVeltranCompressor& operator=(const CVeltranCompressor&) = delete;

  /// Empties the detector window; envelope, level, gains, counter and settings carry over.
  virtual void reset();
  /// Stores the rate (at least 44100) for the next attack and release controls to be set; the
  /// coefficients already derived keep the rate they were set at.
  virtual void setSampleRate(double rate);
  /// Sets one control from a normalised value: Mode (unchanged), Attack 1000^n ms, Release
  /// 50 * 100^n ms, Threshold -60 n dB, Ratio 10^n. Other indices, and values that
  /// acceptsControl refuses, are ignored.
  virtual void setControl(int index, double value);
  /// A control in real units (Mode, ms, ms, dB, ratio); 0 for other indices and unset controls.
  virtual double getControl(int index);
  /// Advances the engine by one sample frame and returns the new gain (at most 1 for ratios of
  /// 1:1 and above). Must be called exactly once per frame: decimation and time constants count
  /// calls. A non-finite detector input (NaN, +-Inf) enters the detector as 0, so one bad sample
  /// cannot poison the window sum and the envelope for good.
  virtual double computeGain(float left, float right);
  /// Restarts the detector's four-frame phase. The effect never calls it; it belongs to the
  /// engine's interface for callers that must line the detector up with a signal (the tests).
  virtual void resetCounter();

  /// Whether a control value gives a finite setting and finite coefficients.
  static bool acceptsControl(int index, double value);
  /// Audio thread: brings the derived settings up to date with the controls last set.
  /// computeGain and CVeltranCompressorBlock do this themselves.
  void refreshSettings();

protected:
  friend class CVeltranCompressorBlock;

  /// The control's setting and coefficients for value at the given rate; false if any is not
  /// finite (settings then holds a partial result).
  static bool derive(int index, double value, double rate, CompressorSettings& settings);

  // Published by setControl / setSampleRate on any host thread, read by the audio thread. A
  // control that was never set holds NaN.
  std::atomic<double> sampleRate;
  std::atomic<double> control[kNumControls];
  std::atomic<double> controlRate[kNumControls];  // the sample rate when the control was set
  // The audio thread's alone: the settings derived from the controls, and the state.
  CompressorSettings settings;
  double derivedControl[kNumControls];
  double derivedRate[kNumControls];
  double kneeHalfWidthDb;  // detector::kKneeHalfWidthDb from construction on
  double gain;
  double envelope;
  double level;
  double gainTarget;
  uint32_t sampleCounter;
  DetectorWindow* window;
};
