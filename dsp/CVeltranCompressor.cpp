// Placeholder until the engine lands.
#include "dsp/CVeltranCompressor.h"

CVeltranCompressor::CVeltranCompressor(double rate)
    : sampleRate(rate), thresholdDb(0), ratio(0), kneeHalfWidthDb(1.0), attackMs(0), releaseMs(0), detectorMode(0),
      gain(0), gainSmoothCoef(0), gainSmoothComplement(0), kneeLow(0), kneeHigh(0), slope(0), envelope(0),
      attackCoef(0), releaseCoef(0), level(0), gainTarget(0), sampleCounter(0), window(new DetectorWindow()) {}
CVeltranCompressor::~CVeltranCompressor() { delete window; }
void CVeltranCompressor::reset() {}
void CVeltranCompressor::setSampleRate(double) {}
void CVeltranCompressor::setControl(int, double) {}
double CVeltranCompressor::getControl(int) { return 0; }
double CVeltranCompressor::computeGain(float, float) { return 1.0; }
void CVeltranCompressor::resetCounter() {}
