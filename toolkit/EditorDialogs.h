// What the editor asks of the system besides its window: the modal Save-As dialog, the About box,
// a warning box owned by the editor's window, and the default browser. Where the system has
// dialogs of its own (Win32) they are used; elsewhere (X11) the toolkit draws its own on the
// platform's modal windows, chosen at run time by what the platform offers. Tests put a service of
// their own in place of all of them, so that every target runs the editor's flows off-screen
// without a window appearing.
//
// Thread rule: the editor's window thread (the host's user-interface thread) only. The dialogs run
// modal loops on that thread and return when the user closes them.
#pragma once

#include "platform/EditorDialogs.h"
#include "platform/SystemDialogs.h"

namespace editordialogs {

/// The longest preset name the dialog hands back, in characters (32 with the NUL).
constexpr int kMaxTypedName = systemdialogs::kMaxTypedName;

// scalePercent: the editor's scale (100 to 200), at which the toolkit draws its own dialogs; the
// system's own follow the system's setting.

/// Runs the Save-As dialog (on Windows the library's dialog resource 1028), owned by ownerWindow
/// (the frame's native window; null for none). On OK, name (32 characters) receives the typed text,
/// cut to its first 31 characters; on Cancel, Escape or the close box it stays empty. Empty also
/// where the system has no display.
void runSavePresetDialog(void* ownerWindow, char* name, int scalePercent = 100);

/// Shows text in an information box with no owner, an empty caption and one OK button, and waits
/// until the user closes it.
void showAboutBox(const char* text, int scalePercent = 100);

/// Shows text in a warning box owned by ownerWindow (the frame's native window; null for none),
/// with caption and one OK button, and waits until the user closes it.
void showMessageBox(void* ownerWindow, const char* caption, const char* text, int scalePercent = 100);

/// Opens url in the system's default browser; a failure is ignored.
void openUrl(const char* url);

/// Who answers the calls above in place of the system: a test puts its own stand-in for the
/// user there (tests/support/DialogRecorder.h), so that the editor's flows run off-screen.
class CDialogService {
public:
  virtual ~CDialogService() = default;
  virtual void runSavePresetDialog(void* ownerWindow, char* name) = 0;
  virtual void showAboutBox(const char* text) = 0;
  virtual void showMessageBox(void* ownerWindow, const char* caption, const char* text) = 0;
  virtual void openUrl(const char* url) = 0;
};

/// Puts service in place of the system (null: the system again). The caller keeps it alive while
/// it is in place.
void setDialogService(CDialogService* service);

}  // namespace editordialogs
