// Placeholder until the process loop lands.
#include "plugin/CHalvoVST.h"

void CHalvoVST::setSampleRate(float rate) { AudioEffectX::setSampleRate(rate); }
void CHalvoVST::suspend() {}
void CHalvoVST::resume() {}
void CHalvoVST::processReplacing(float** inputs, float** outputs, VstInt32 sampleFrames) {
  processBlock(inputs, outputs, sampleFrames, 2, 2);
}
void CHalvoVST::processBlock(float**, float**, int, int, int) {}
float CHalvoVST::meterReadout(int) { return 0.0f; }
