// The system's own dialogs, where it has them (Win32: the library's dialog template 1028, message
// boxes, the shell), and the browser. Where the system has none (X11), hasNativeDialogs() is false
// and the toolkit draws its own on a ModalSurface; the dialog calls below then do nothing.
//
// Thread rule: the editor's window thread (the host's user-interface thread). The dialogs run modal
// loops on that thread and return when the user closes them.
#pragma once

namespace systemdialogs {

/// The longest preset name the Save-As dialog hands back, in characters (32 with the NUL).
constexpr int kMaxTypedName = 31;

/// Whether this system has a window backend for a host's parent window.
bool hasEditorWindowSystem();
/// Whether the dialogs below are the system's own.
bool hasNativeDialogs();

/// The Save-As dialog owned by ownerWindow (null for none). On OK, name (32 characters) receives
/// the typed text, cut to its first 31 characters; on Cancel, Escape or the close box it is empty.
void runSavePresetDialog(void* ownerWindow, char* name);
/// An information box with no owner, an empty caption and one OK button.
void showAboutBox(const char* text);
/// A warning box owned by ownerWindow (null for none), with caption, text and one OK button.
void showMessageBox(void* ownerWindow, const char* caption, const char* text);

/// Opens url in the system's default browser; a failure is ignored.
void openUrl(const char* url);

}  // namespace systemdialogs
