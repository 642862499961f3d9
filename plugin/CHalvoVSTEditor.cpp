// The effect's link to its editor. Until the editor lands the effect has none, and claims none.
#include "plugin/CHalvoVST.h"

AEffEditor* CHalvoVST::createEditor() { return nullptr; }

bool CHalvoVST::editorIsOpen() { return false; }

void CHalvoVST::notifyEditorParameter(int, float) {}

void CHalvoVST::refreshEditorPresetName() {}
