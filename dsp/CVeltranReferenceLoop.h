// The process loop frame by frame, as plainly as it can be written: the engine's own computeGain
// once per frame, bypass, makeup and five peak followers of its own. This is the reference the
// block loop (CVeltranMeteredProcessor::process) must match bit for bit; the tests run the two side
// by side. It shares nothing with the block loop but the engine, and is never on the audio path.
#pragma once

#include "dsp/CVeltranMeteredProcessor.h"

class CVeltranReferenceLoop {
public:
  /// Two channels of frames from inputs to outputs with processor's engine, at its bypass, makeup
  /// and meter decay, the followers held here. Each frame's inputs are read before its outputs are
  /// written.
  void process(CVeltranMeteredProcessor& processor, float** inputs, float** outputs, int frames);
  /// The same with the detector on key (two channels, guarded as the inputs are) where key is not
  /// null: each frame's key is read before its outputs are written.
  void process(CVeltranMeteredProcessor& processor, float** inputs, const float* const* key, float** outputs,
               int frames);
  /// The five followers after the frames processed so far.
  MeterLevels meters() const { return levels; }
  /// One follower's step: it takes value only if value is greater and finite; otherwise it decays.
  static float follow(float peak, float value, double decay);

private:
  MeterLevels levels{};
};
