#include "dsp/CVeltranReferenceLoop.h"

#include <algorithm>
#include <cmath>

namespace {

/// Adding and subtracting 1e-18 keeps values out of the subnormal range.
float flushTiny(float x) {
  const float sum = x + 1e-18f;
  return sum - 1e-18f;
}

}  // namespace

float CVeltranReferenceLoop::follow(float peak, float value, double decay) {
  return peak < value && std::isfinite(value) ? value : static_cast<float>(peak * decay);
}

void CVeltranReferenceLoop::process(CVeltranMeteredProcessor& e, float** inputs, float** outputs,
                                    int frames) {
  process(e, inputs, nullptr, outputs, frames);
}

void CVeltranReferenceLoop::process(CVeltranMeteredProcessor& e, float** inputs, const float* const* key,
                                    float** outputs, int frames) {
  const double decay = e.getMeterDecay();
  MeterLevels& m = levels;
  for (int i = 0; i < frames; ++i) {
    if (e.getBypass() >= 0.5f) {
      const float left = inputs[0][i], right = inputs[1][i];
      outputs[0][i] = left;
      outputs[1][i] = right;
      m.inputLeft = flushTiny(static_cast<float>(m.inputLeft * decay));
      m.inputRight = flushTiny(static_cast<float>(m.inputRight * decay));
      m.gainReduction = flushTiny(static_cast<float>(m.gainReduction * decay));
      m.outputLeft = flushTiny(static_cast<float>(m.outputLeft * decay));
      m.outputRight = flushTiny(static_cast<float>(m.outputRight * decay));
      continue;
    }
    const float left = flushTiny(inputs[0][i]);
    const float right = flushTiny(inputs[1][i]);
    m.inputLeft = follow(m.inputLeft, left, decay);
    m.inputRight = follow(m.inputRight, right, decay);
    const float g =
        static_cast<float>(key ? e.compressor.computeGain(flushTiny(key[0][i]), flushTiny(key[1][i]))
                               : e.compressor.computeGain(left, right));
    m.gainReduction = follow(m.gainReduction, 1.0f - g, decay);
    const float makeup = e.getMakeupGain();
    // Stereo-linked, makeup product first; no clipping.
    outputs[0][i] = g * (makeup * left);
    outputs[1][i] = g * (makeup * right);
    m.outputLeft = follow(m.outputLeft, outputs[0][i], decay);
    m.outputRight = follow(m.outputRight, outputs[1][i], decay);
    // The left followers carry the louder channel.
    m.inputLeft = std::max(m.inputLeft, m.inputRight);
    m.outputLeft = std::max(m.outputLeft, m.outputRight);
    m.inputLeft = flushTiny(m.inputLeft);
    m.inputRight = flushTiny(m.inputRight);
    m.gainReduction = flushTiny(m.gainReduction);
    m.outputLeft = flushTiny(m.outputLeft);
    m.outputRight = flushTiny(m.outputRight);
  }
}
