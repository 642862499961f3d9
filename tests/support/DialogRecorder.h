// The tests' stand-in for the user and the system behind the editor's dialogs. While one is in
// place the dialog calls only record what they were asked and answer from the script, as the
// real dialogs would (OK hands back at most 31 characters of the typed text, Cancel an empty
// name); nothing appears on the screen.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "toolkit/EditorDialogs.h"

namespace editordialogs {

struct Recorder : CDialogService {
  void runSavePresetDialog(void* ownerWindow, char* name) override {
    ++saveDialogs;
    lastOwner = ownerWindow;
    name[0] = 0;
    hostMeanwhile();
    if (!answerOk) return;
    const size_t length = strnlen(typedText.c_str(), kMaxTypedName);
    std::memcpy(name, typedText.c_str(), length);
    name[length] = 0;
  }
  void showAboutBox(const char* text) override {
    aboutTexts.emplace_back(text);
    hostMeanwhile();
  }
  void showMessageBox(void* ownerWindow, const char*, const char* text) override {
    messageTexts.emplace_back(text);
    lastMessageOwner = ownerWindow;
    hostMeanwhile();
  }
  void openUrl(const char* url) override { urls.emplace_back(url); }

  /// The answer of the next Save-As dialogs: OK with this text, as if typed, or Cancel. Stays in
  /// force until changed.
  bool answerOk = false;
  std::string typedText;
  /// What the host does while the next dialog or box waits (its timers and messages run in the
  /// dialog's loop): run once, inside that dialog, then cleared.
  std::function<void()> whileShown;

  int saveDialogs = 0;
  void* lastOwner = nullptr;
  std::vector<std::string> aboutTexts;
  /// The warning boxes' texts, and the owner of the last one.
  std::vector<std::string> messageTexts;
  void* lastMessageOwner = nullptr;
  std::vector<std::string> urls;

private:
  void hostMeanwhile() {
    if (!whileShown) return;
    std::function<void()> action = std::move(whileShown);
    whileShown = nullptr;
    action();
  }
};

/// Puts recorder in place of the system (null: the system again).
inline void setRecorder(Recorder* recorder) {
  setDialogService(recorder);
}

}  // namespace editordialogs
