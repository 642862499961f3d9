// The editor's menus and dialogs: the preset list, the save menu with its Save-As dialog, the
// maker menu with the About box and the web pages. All of it runs on the window's thread, inside
// the menu's click; the dialog and the About box are modal and return when the user closes them.
//
// The host's code runs while a dialog or a box waits: it may close the editor's window there (the
// About box has no owner, so the host's window stays usable) or the whole effect, which deletes
// this editor. After every dialog the editor first asks its watch whether it still exists, and
// after its window was closed it finds the frame and the controls null (or those of a window
// opened since).
#include <cstring>
#include <iterator>
#include <string>

#include "controls/CButtonMenu.h"
#include "controls/CStaticText.h"
#include "editor/CEditorEffect.h"
#include "editor/CHalvoEditor.h"
#include "editor/EditorMenus.h"
#include "editor/SaveFailureText.h"
#include "parameters/EffectIdentity.h"
#include "presets/CVeltranProgramStore.h"
#include "toolkit/CFrame.h"
#include "toolkit/EditorDialogs.h"

void CHalvoEditor::fillPresetMenu() {
  if (!presetMenu) return;
  CVeltranProgramStore& programs = link.programStore();
  presetMenu->removeAllEntry();
  presetMenu->addEntry(kFactorySettingEntry);
  presetMenu->addEntry(kSeparatorEntry);
  const int presetCount = programs.reloadPresetFolder();
  for (int i = kFirstPresetEntry; i < presetCount; ++i) {
    char name[256] = {};
    programs.getPresetNameIndexed(i, name);
    presetMenu->addEntry(name);
  }
}

void CHalvoEditor::presetChosen() {
  const long chosen = presetMenu->getCurrent();
  // Entry 1 is the separator, which can't be chosen.
  if (chosen < kFirstPresetEntry)
    link.programStore().loadFactoryProgram();
  else
    link.programStore().selectPreset(static_cast<int>(chosen));
  if (frame) frame->setDirty(true);
}

bool CHalvoEditor::saveChosen() {
  char entry[256] = {};
  saveMenu->getCurrent(entry);
  char name[256] = {};
  bool named = false;
  const LifeToken::Watch editorWatch = watch();
  if (std::strcmp(entry, kSaveCurrentPresetEntry) == 0) {
    link.programStore().getPresetName(name);
    // A record still "Untitled" has no file of its own yet: ask, as for a new preset.
    named = std::strcmp(name, identity::kUntitledName) != 0;
    if (!named && askPresetName()) {
      std::strcpy(name, newPresetName);
      named = true;
    }
  } else if (std::strcmp(entry, kSaveNewPresetEntry) == 0 && askPresetName()) {
    std::strcpy(name, newPresetName);
    named = true;
  }
  // The effect was closed during the dialog: there is no store left to save into.
  if (!editorWatch.alive()) return false;

  bool saved = false;
  if (named) {
    const SaveOutcome outcome = link.programStore().savePreset(name);
    saved = outcome.saved();
    fillPresetMenu();
    // The names change only with a written file; the host has nothing new to show otherwise.
    if (saved) link.displayChanged();
    refreshPresetName();
    // A save that wrote nothing says so, and why, in a box owned by the editor's window.
    if (!saved) {
      editordialogs::showMessageBox(frame ? frame->getSystemWindow() : nullptr, identity::kEffectName,
                                    saveFailureText(outcome, presetfs::accessDeniedHint()).c_str(),
                                    getScalePercent());
      if (!editorWatch.alive()) return false;
    }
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
      // This editor may be gone when it returns.
      editordialogs::showAboutBox(aboutText().c_str(), getScalePercent());
    return;
  }
  for (const SizeChoice& size : kSizeChoices)
    if (std::strcmp(size.text, entry) == 0) setUserScale(size.percent);
}

void CHalvoEditor::checkSizeChoice() {
  if (!makerMenu) return;
  // The Size entries follow the commands and a separator.
  long index = static_cast<long>(std::size(kMakerMenu)) + 1;
  for (const SizeChoice& size : kSizeChoices) {
    if (size.percent == userScale) {
      makerMenu->setCheckedEntry(index);
      return;
    }
    ++index;
  }
  makerMenu->setCheckedEntry(-1);
}

void CHalvoEditor::refreshPresetName() {
  char name[256] = {};
  link.programStore().getProgramName(name);
  if (presetNameText) presetNameText->setText(name);
}

bool CHalvoEditor::askPresetName() {
  char name[editordialogs::kMaxTypedName + 1];
  const LifeToken::Watch editorWatch = watch();
  editordialogs::runSavePresetDialog(frame ? frame->getSystemWindow() : nullptr, name, getScalePercent());
  if (!editorWatch.alive()) return false;
  std::strcpy(newPresetName, name);
  return newPresetName[0] != 0;
}

void CHalvoEditor::openWebPage(const char* url) {
  if (url) editordialogs::openUrl(url);
}
