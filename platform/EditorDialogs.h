// What the editor asks of the system besides its window: the modal Save-As dialog, the About box
// and the default browser. One implementation per OS (win32/EditorDialogsWin32.cpp,
// posix/EditorDialogsPosix.cpp); tests put a recorder in place of all three, so that every
// target runs the editor's flows off-screen without a window appearing.
//
// Thread rule: the editor's window thread (the host's user-interface thread) only. The dialog and
// the box run modal message loops on that thread and return when the user closes them.
#pragma once

#include <string>
#include <vector>

namespace editordialogs {

/// The longest preset name the dialog hands back, in characters (32 with the NUL).
constexpr int kMaxTypedName = 31;

/// Whether this system has a window backend for a host's parent window. Without one the effect
/// claims no editor (the editor still runs off-screen in tests).
bool hasEditorWindowSystem();

/// Runs the Save-As dialog (the library's dialog resource 1028), owned by ownerWindow (the frame's
/// native window; null for none). On OK, name (32 characters) receives the typed text, cut to its
/// first 31 characters; on Cancel, Escape or the close box it stays empty. Empty also where the
/// system has no dialogs.
void runSavePresetDialog(void* ownerWindow, char* name);

/// Shows text in an information box with no owner, an empty caption and one OK button, and waits
/// until the user closes it.
void showAboutBox(const char* text);

/// Opens url in the system's default browser; a failure is ignored.
void openUrl(const char* url);

/// The tests' stand-in for the user and the system. While one is installed the three calls above
/// only record what they were asked and answer from the script; nothing appears on the screen.
struct Recorder {
  /// The answer of the next Save-As dialogs: OK with this text, as if typed (the dialog's cut to
  /// 31 characters applies), or Cancel. Stays in force until changed.
  bool answerOk = false;
  std::string typedText;

  int saveDialogs = 0;
  void* lastOwner = nullptr;
  std::vector<std::string> aboutTexts;
  std::vector<std::string> urls;
};

/// Installs recorder (null: the real system again). The caller keeps it alive while installed.
void setRecorder(Recorder* recorder);

// The system's side of the three calls above, one definition per OS.
namespace native {
void runSavePresetDialog(void* ownerWindow, char* name);
void showAboutBox(const char* text);
void openUrl(const char* url);
}  // namespace native

}  // namespace editordialogs
