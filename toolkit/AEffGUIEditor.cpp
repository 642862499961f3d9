#include "toolkit/AEffGUIEditor.h"

#include "bindings/vst2/AudioEffect.h"
#include "toolkit/CFrame.h"

AEffGUIEditor::AEffGUIEditor(AudioEffect* effect) : AEffEditor(effect) {}

AEffGUIEditor::~AEffGUIEditor() {
  delete frame;
  frame = nullptr;
}

bool AEffGUIEditor::getRect(ERect** r) {
  *r = &rect;
  return true;
}

bool AEffGUIEditor::open(void* parentWindow) {
  systemWindow = parentWindow;
  return true;
}

void AEffGUIEditor::close() {
  systemWindow = nullptr;
}

void AEffGUIEditor::idle() {
  if (frame) frame->idle();
}

bool AEffGUIEditor::setKnobMode(VstInt32 mode) {
  knobMode = mode;
  return true;
}

void AEffGUIEditor::setParameter(VstInt32, float) {}

void AEffGUIEditor::beginEdit(VstInt32 index) {
  if (effect) effect->beginEdit(index);
}

void AEffGUIEditor::endEdit(VstInt32 index) {
  if (effect) effect->endEdit(index);
}

void AEffGUIEditor::doIdleStuff() {
  const LifeToken::Watch editorWatch = watch();
  idle();
  if (editorWatch.alive() && effect) effect->masterIdle();
}
