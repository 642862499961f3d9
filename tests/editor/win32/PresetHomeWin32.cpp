#include "PresetHome.h"

// The program-files folder comes from the registry of the whole prefix: it can't be made private
// to one process. The fixture removes every file it makes.
void usePrivatePresetHome() {}

bool blockPresetFolder() {
  return false;
}
void unblockPresetFolder() {}
