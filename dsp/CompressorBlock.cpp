// The detector step of CompressorBlock, out of line: it runs once per four frames and calls log
// and exp, so keeping it out of the caller's loop costs nothing and keeps the loop small.
#include "dsp/CompressorBlock.h"

CompressorBlock::DetectorStep CompressorBlock::detectorStep(CVeltranCompressor& engine, double envelope, float left,
                                                            float right) {
  DetectorWindow& w = *engine.window;
  const double v = detector::kEntryWeight * detector::value(detector::input(left, right), engine.detectorMode.load(relaxed));
  w.sum = w.sum - w.entries[w.writeIndex] + v;
  if (w.sum < detector::kSilentSum) w.sum = 0.0;
  w.entries[w.writeIndex] = v;
  w.writeIndex = (w.writeIndex + 1) % detector::kWindowLength;

  DetectorStep d;
  d.level = std::sqrt(w.sum / detector::kWindowLength);
  d.gainTarget = detector::gainTarget(envelope, engine.kneeLow.load(relaxed), engine.kneeHigh.load(relaxed),
                                      engine.thresholdDb.load(relaxed), engine.slope.load(relaxed),
                                      engine.kneeHalfWidthDb);
  return d;
}
