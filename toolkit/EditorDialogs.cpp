// The switch between a service put in place (a test's), the system's own dialogs and the
// toolkit's.
#include "toolkit/EditorDialogs.h"

#include <cstring>
#include <string>

#include "toolkit/CStandardDialogs.h"

namespace editordialogs {

namespace {

// UI thread only, like every call here: put in place and removed by tests around the flows they run.
CDialogService* current = nullptr;

void copyName(const std::string& typed, char* name) {
  const size_t length = strnlen(typed.c_str(), kMaxTypedName);
  std::memcpy(name, typed.c_str(), length);
  name[length] = 0;
}

}  // namespace

void setDialogService(CDialogService* service) {
  current = service;
}

void runSavePresetDialog(void* ownerWindow, char* name, int scalePercent) {
  name[0] = 0;
  if (current) {
    current->runSavePresetDialog(ownerWindow, name);
    return;
  }
  if (systemdialogs::hasNativeDialogs()) {
    systemdialogs::runSavePresetDialog(ownerWindow, name);
    return;
  }
  CModalDialogView dialog = CStandardDialogs::savePreset(scalePercent);
  if (dialog.run(ownerWindow) == CStandardDialogs::kOk) copyName(dialog.editText(), name);
}

void showAboutBox(const char* text, int scalePercent) {
  if (current)
    current->showAboutBox(text ? text : "");
  else if (systemdialogs::hasNativeDialogs())
    systemdialogs::showAboutBox(text);
  else
    CStandardDialogs::messageBox(std::string(), text ? text : "", CDialogItem::kInformationIcon, scalePercent)
        .run(nullptr);
}

void showMessageBox(void* ownerWindow, const char* caption, const char* text, int scalePercent) {
  if (current)
    current->showMessageBox(ownerWindow, caption ? caption : "", text ? text : "");
  else if (systemdialogs::hasNativeDialogs())
    systemdialogs::showMessageBox(ownerWindow, caption, text);
  else
    CStandardDialogs::messageBox(caption ? caption : "", text ? text : "", CDialogItem::kWarningIcon,
                                 scalePercent)
        .run(ownerWindow);
}

void openUrl(const char* url) {
  if (!url) return;
  if (current)
    current->openUrl(url);
  else
    systemdialogs::openUrl(url);
}

}  // namespace editordialogs
