// The switch between the system and a test's recorder. The recorder answers as the real dialog
// procedure would: OK hands back at most 31 characters of the typed text, Cancel an empty name.
#include "platform/EditorDialogs.h"

#include <cstring>

namespace editordialogs {

namespace {

// UI thread only, like every call here: installed and removed by tests around the flows they run.
Recorder* current = nullptr;

}  // namespace

void setRecorder(Recorder* recorder) {
  current = recorder;
}

void runSavePresetDialog(void* ownerWindow, char* name) {
  name[0] = 0;
  if (!current) {
    native::runSavePresetDialog(ownerWindow, name);
    return;
  }
  ++current->saveDialogs;
  current->lastOwner = ownerWindow;
  if (!current->answerOk) return;
  const size_t length = strnlen(current->typedText.c_str(), kMaxTypedName);
  std::memcpy(name, current->typedText.c_str(), length);
  name[length] = 0;
}

void showAboutBox(const char* text) {
  if (current)
    current->aboutTexts.emplace_back(text);
  else
    native::showAboutBox(text);
}

void openUrl(const char* url) {
  if (!url) return;
  if (current)
    current->urls.emplace_back(url);
  else
    native::openUrl(url);
}

}  // namespace editordialogs
