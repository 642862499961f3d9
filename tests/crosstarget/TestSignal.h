// The fixed stereo test signal of the cross-target comparison: silence, noise bursts, sines and
// near-silence, the same bits on every target.
//
// Only additions, multiplications, divisions and floor are used, each rounded once in double (no
// FMA contraction, SSE2 on 32-bit x86), so the signal does not depend on any target's maths
// library; a sine from the library's sin could differ in its last bit between glibc and msvcrt
// and would make the plug-in's outputs differ before the plug-in did anything.
#pragma once

#include <cstdint>

class TestSignal {
public:
  explicit TestSignal(double sampleRate);

  /// Frames in the whole signal at this sample rate.
  int frames() const { return totalFrames; }

  /// Fills left[i] and right[i] for frames first .. first + count - 1. Frames must be requested
  /// in order, without gaps, starting at 0 (the oscillators and the noise run forward).
  void render(int first, int count, float* left, float* right);

  /// A sine of phase cycles (any real value), from a polynomial.
  static double sineOfCycles(double phase);

private:
  float noise();

  double sampleRate;
  int totalFrames;
  uint32_t noiseState = 0x9e3779b9u;
  double phaseLeft = 0;
  double phaseRight = 0;
};
