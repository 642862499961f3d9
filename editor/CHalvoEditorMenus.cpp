// The editor's menus and dialogs: the preset list, the save menu with its Save-As dialog, the
// maker menu with the About box and the web pages. All of it runs on the window's thread, inside
// the menu's click; the dialog and the About box are modal and return when the user closes them.
#include <cstring>
#include <string>

#include "editor/CHalvoEditor.h"
#include "editor/EditorMenus.h"
#include "editor/controls/CButtonMenu.h"
#include "editor/controls/CStaticText.h"
#include "editor/toolkit/CFrame.h"
#include "editor/toolkit/EditorDialogs.h"
#include "plugin/CHalvoVST.h"
#include "presets/PresetFolder.h"

namespace {

/// The preset folder's product level.
const char kProductFolder[] = "Veltran";
const char kUntitled[] = "Untitled";

}  // namespace

void CHalvoEditor::fillPresetMenu() {
  if (!presetMenu) return;
  CHalvoVST* vst = plugin();
  presetMenu->removeAllEntry();
  presetMenu->addEntry(kFactorySettingEntry);
  presetMenu->addEntry(kSeparatorEntry);
  // Without a folder there is nothing to list; reading an empty or stale path instead would pick
  // up whatever files lie in the current directory.
  if (buildPresetFolder(kProductFolder, vst->presetFolder))
    vst->presetCount = vst->loadPresetFolder(vst->presetFolder);
  else
    vst->presetCount = 0;
  for (int i = kFirstPresetEntry; i < vst->presetCount; ++i) {
    char name[256] = {};
    vst->getPresetNameIndexed(i, name);
    presetMenu->addEntry(name);
  }
}

void CHalvoEditor::presetChosen() {
  const long chosen = presetMenu->getCurrent();
  // Entry 1 is the separator, which can't be chosen.
  if (chosen < kFirstPresetEntry)
    plugin()->loadFactoryProgram();
  else
    plugin()->selectPreset(static_cast<int>(chosen));
  if (frame) frame->setDirty(true);
}

bool CHalvoEditor::saveChosen() {
  char entry[256] = {};
  saveMenu->getCurrent(entry);
  char name[256] = {};
  bool named = false;
  if (std::strcmp(entry, kSaveCurrentPresetEntry) == 0) {
    plugin()->getPresetName(name);
    // A record still "Untitled" has no file of its own yet: ask, as for a new preset.
    named = std::strcmp(name, kUntitled) != 0;
    if (!named && askPresetName()) {
      std::strcpy(name, newPresetName);
      named = true;
    }
  } else if (std::strcmp(entry, kSaveNewPresetEntry) == 0 && askPresetName()) {
    std::strcpy(name, newPresetName);
    named = true;
  }

  bool saved = false;
  if (named) {
    char path[256] = {};
    // A folder that can't be had, or a path past 255 characters, writes nothing: a cut path would
    // name another file.
    if (buildPresetFolder(kProductFolder, path) && std::strlen(path) + std::strlen(name) <= kMaxPresetPath) {
      std::strcat(path, name);
      saved = plugin()->savePresetFile(path);
    }
    fillPresetMenu();
    // The names change only with a written file; the host has nothing new to show otherwise.
    if (saved) effect->updateDisplay();
    refreshPresetName();
  }
  if (frame) frame->setDirty(true);
  return saved;
}

void CHalvoEditor::makerChosen() {
  char entry[256] = {};
  makerMenu->getCurrent(entry);
  for (const MakerCommand& command : kMakerMenu) {
    if (std::strcmp(command.text, kSeparatorEntry) == 0 || std::strcmp(command.text, entry) != 0) continue;
    if (command.path)
      openWebPage((std::string(VELTRAN_SITE_URL) + command.path).c_str());
    else
      editordialogs::showAboutBox(kAboutText);
    return;
  }
}

void CHalvoEditor::refreshPresetName() {
  char name[256] = {};
  plugin()->getProgramName(name);
  if (presetNameText) presetNameText->setText(name);
}

bool CHalvoEditor::askPresetName() {
  char name[editordialogs::kMaxTypedName + 1];
  editordialogs::runSavePresetDialog(frame ? frame->getSystemWindow() : nullptr, name);
  std::strcpy(newPresetName, name);
  return newPresetName[0] != 0;
}

void CHalvoEditor::openWebPage(const char* url) {
  if (url) editordialogs::openUrl(url);
}
