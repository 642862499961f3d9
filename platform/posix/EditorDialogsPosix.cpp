// The editor's dialogs on POSIX. There is no window backend for a host's window here yet, so the
// effect claims no editor and nothing reaches these but an off-screen editor: the dialog answers
// as if cancelled, and the box and the browser show nothing.
#include "platform/EditorDialogs.h"

namespace editordialogs {

bool hasEditorWindowSystem() {
  return false;
}

namespace native {

void runSavePresetDialog(void*, char* name) {
  name[0] = 0;
}

void showAboutBox(const char*) {}

void openUrl(const char*) {}

}  // namespace native

}  // namespace editordialogs
