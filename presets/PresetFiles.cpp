// Placeholder until the preset files land.
#include "plugin/CHalvoVST.h"

bool CHalvoVST::savePresetFile(char*) { return false; }
bool CHalvoVST::loadPresetFile(int, const char*) { return false; }
int CHalvoVST::loadPresetFolder(const char*) { return 0; }
