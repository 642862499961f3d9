// Whether the effect may claim an editor: the one question of the editor's dialogs that the effect's
// link asks. The dialogs themselves are toolkit/EditorDialogs.h.
#pragma once

namespace editordialogs {

/// Whether this system has a window backend for a host's parent window. Without one the effect
/// claims no editor (the editor still runs off-screen in tests).
bool hasEditorWindowSystem();

}  // namespace editordialogs
