#include <windows.h>

#include <string>

#include "PresetHome.h"

// The program-files folder comes from the registry of the whole prefix: it can't be made private
// to one process. The fixture removes every file it makes. The editor's settings (its size) go
// to a folder of the process's own (APPDATA), so a test's choice does not become the prefix's.
void usePrivatePresetHome() {
  char temp[MAX_PATH + 1];
  const DWORD length = GetTempPathA(sizeof temp, temp);
  if (length == 0 || length >= sizeof temp) return;
  const std::string folder = std::string(temp) + "veltran-editor-" + std::to_string(GetCurrentProcessId());
  CreateDirectoryA(folder.c_str(), nullptr);
  SetEnvironmentVariableA("APPDATA", folder.c_str());
}

bool blockPresetFolder() {
  return false;
}
void unblockPresetFolder() {}
