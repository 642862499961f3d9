#include "platform/EditorDialogs.h"

#include "platform/SystemDialogs.h"

namespace editordialogs {

bool hasEditorWindowSystem() {
  return systemdialogs::hasEditorWindowSystem();
}

}  // namespace editordialogs
