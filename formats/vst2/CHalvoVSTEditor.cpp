// The effect's link to its editor: the one place that knows the editor's class. Where the system
// has no window backend for a host's window, the effect claims no editor; the editor's code is
// still built and runs off-screen in tests.
#include "editor/CHalvoEditor.h"
#include "formats/vst2/CHalvoVST.h"
#include "platform/EditorDialogs.h"

namespace {

/// The effect's editor as the class it is, or null. The editor is set once, during construction
/// (or by a test before it opens the window), so any thread may ask.
CHalvoEditor* halvoEditor(AEffEditor* editor) {
  return dynamic_cast<CHalvoEditor*>(editor);
}

}  // namespace

AEffEditor* CHalvoVST::createEditor() {
  if (!editordialogs::hasEditorWindowSystem()) return nullptr;
  return new CHalvoEditor(this, effect);  // the editor's base attaches it with setEditor
}

// The editor's open flag is atomic, so any thread may ask.
bool CHalvoVST::editorIsOpen() {
  CHalvoEditor* editorObject = halvoEditor(getEditor());
  return editorObject && editorObject->opened;
}

// Any thread: the editor only records the value; its window's thread shows it at the next idle.
void CHalvoVST::notifyEditorParameter(int index, float value) {
  if (CHalvoEditor* editorObject = halvoEditor(getEditor())) editorObject->setParameter(index, value);
}

void CHalvoVST::refreshEditorPresetName() {
  if (CHalvoEditor* editorObject = halvoEditor(getEditor())) editorObject->refreshPresetName();
}

VstIntPtr CHalvoVST::vendorSpecific(VstInt32 index, VstIntPtr value, void*, float opt) {
  constexpr VstInt32 kScaleIndex = ('P' << 24) | ('r' << 16) | ('e' << 8) | 'S';
  constexpr VstIntPtr kScaleValue = ('A' << 24) | ('e' << 16) | ('C' << 8) | 's';
  if (index != kScaleIndex || value != kScaleValue) return 0;
  CHalvoEditor* editorObject = halvoEditor(getEditor());
  if (!editorObject) return 0;
  editorObject->setHostScale(opt);
  return 1;
}
