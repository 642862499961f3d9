// The switch between a test's recorder, the system's own dialogs and the toolkit's. The recorder
// answers as the real dialogs would: OK hands back at most 31 characters of the typed text, Cancel
// an empty name.
#include "editor/toolkit/EditorDialogs.h"

#include <algorithm>
#include <cstring>

#include "editor/toolkit/CStandardDialogs.h"

namespace editordialogs {

namespace {

// UI thread only, like every call here: installed and removed by tests around the flows they run.
Recorder* current = nullptr;

void copyName(const std::string& typed, char* name) {
  const size_t length = strnlen(typed.c_str(), kMaxTypedName);
  std::memcpy(name, typed.c_str(), length);
  name[length] = 0;
}

}  // namespace

void setRecorder(Recorder* recorder) {
  current = recorder;
}

void runSavePresetDialog(void* ownerWindow, char* name) {
  name[0] = 0;
  if (current) {
    ++current->saveDialogs;
    current->lastOwner = ownerWindow;
    if (current->answerOk) copyName(current->typedText, name);
    return;
  }
  if (systemdialogs::hasNativeDialogs()) {
    systemdialogs::runSavePresetDialog(ownerWindow, name);
    return;
  }
  CModalDialogView dialog = CStandardDialogs::savePreset();
  if (dialog.run(ownerWindow) == CStandardDialogs::kOk) copyName(dialog.editText(), name);
}

void showAboutBox(const char* text) {
  if (current)
    current->aboutTexts.emplace_back(text ? text : "");
  else if (systemdialogs::hasNativeDialogs())
    systemdialogs::showAboutBox(text);
  else
    CStandardDialogs::messageBox(std::string(), text ? text : "", CDialogItem::kInformationIcon).run(nullptr);
}

void showMessageBox(void* ownerWindow, const char* caption, const char* text) {
  if (current) {
    current->messageTexts.emplace_back(text ? text : "");
    current->lastMessageOwner = ownerWindow;
  } else if (systemdialogs::hasNativeDialogs()) {
    systemdialogs::showMessageBox(ownerWindow, caption, text);
  } else {
    CStandardDialogs::messageBox(caption ? caption : "", text ? text : "", CDialogItem::kWarningIcon)
        .run(ownerWindow);
  }
}

void openUrl(const char* url) {
  if (!url) return;
  if (current)
    current->urls.emplace_back(url);
  else
    systemdialogs::openUrl(url);
}

}  // namespace editordialogs
