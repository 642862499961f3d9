// The host's code runs while the editor's dialogs wait (on Windows its timers and messages, in the
// dialog's loop; on X11 its idle): here it closes the editor's window, closes and opens it again,
// or closes the whole effect, from inside the About box, the Save-As dialog and the failed-save
// box. The editor must come back out of the dialog without touching what went (the AddressSanitizer
// build sees any such touch), and the host must be able to go on with it.
#include "EditorFixture.h"

namespace {

using namespace editortest;

constexpr int kAboutEntry = 0;
constexpr int kSaveNew = 0;

enum class HostAction { closeEditor, reopenEditor, closeEffect };
enum class Flow { aboutBox, saveAs, failedSaveBox };

class EditorModal : public EditorTest {
protected:
  VstIntPtr dispatch(VstInt32 opcode, void* ptr = nullptr) {
    AEffect* e = effect->getAeffect();
    return e->dispatcher(e, opcode, 0, 0, ptr, 0.0f);
  }

  void act(HostAction action) {
    dispatch(effEditClose);
    if (action == HostAction::reopenEditor) {
      dispatch(effEditOpen);  // no parent window: off-screen
      dispatch(effEditIdle);
    } else if (action == HostAction::closeEffect) {
      dispatch(effClose);  // deletes the effect and its editor
      effect = nullptr;
      editor = nullptr;
    }
  }

  /// Runs flow through the menus, the host doing action while its dialog (or box) waits.
  void runWhileHostActs(Flow flow, HostAction action) {
    const auto meanwhile = [this, action] { act(action); };
    switch (flow) {
      case Flow::aboutBox:
        dialogs.whileShown = meanwhile;
        choose(editor->makerMenu, kAboutEntry);
        break;
      case Flow::saveAs:
        dialogs.answerOk = true;
        dialogs.typedText = "Kept";
        dialogs.whileShown = meanwhile;
        choose(editor->saveMenu, kSaveNew);
        break;
      case Flow::failedSaveBox:
        fs::create_directory(fs::path(folder) / "Blocked.prg");  // a folder where the file would go
        dialogs.answerOk = true;
        dialogs.typedText = "Blocked";
        // The Save-As dialog passes; the host acts while the warning box waits.
        dialogs.whileShown = [this, meanwhile] { dialogs.whileShown = meanwhile; };
        choose(editor->saveMenu, kSaveNew);
        break;
    }
    EXPECT_FALSE(dialogs.whileShown) << "the host's action did not run inside the dialog";
  }
};

TEST_F(EditorModal, TheEditorSurvivesTheHostClosingItOrTheEffectDuringEachDialog) {
  const Flow flows[] = {Flow::aboutBox, Flow::saveAs, Flow::failedSaveBox};
  const HostAction actions[] = {HostAction::closeEditor, HostAction::reopenEditor, HostAction::closeEffect};
  for (Flow flow : flows)
    for (HostAction action : actions) {
      SCOPED_TRACE(testing::Message()
                   << "flow " << static_cast<int>(flow) << ", action " << static_cast<int>(action));
      if (!effect) {
        effect = new CHalvoVST(RecordingHost::callback);
        editor = editorOf(*effect);
      }
      dialogs = {};
      openEditor();
      runWhileHostActs(flow, action);

      if (action == HostAction::closeEffect) {
        // The store went with the effect: the typed name was not saved anywhere.
        EXPECT_EQ(presetFiles().count("Kept.prg"), 0u);
      } else {
        // The effect lives on: the user's OK still saves, into the window open now if any.
        EXPECT_EQ(presetFiles().count("Kept.prg"), flow == Flow::saveAs ? 1u : 0u);
        EXPECT_EQ(editor->opened.load(), action == HostAction::reopenEditor);
        EXPECT_EQ(editor->getFrame() != nullptr, action == HostAction::reopenEditor);
        if (action == HostAction::reopenEditor && flow == Flow::saveAs) {
          EXPECT_EQ(entriesOf(editor->presetMenu).back(), "Kept");
        }
        // The host goes on: the editor opens (again) and takes clicks.
        dispatch(effEditOpen);
        window = static_cast<OffscreenWindow*>(editor->getFrame()->getBackend());
        dispatch(effEditIdle);
        const size_t boxes = dialogs.aboutTexts.size();
        choose(editor->makerMenu, kAboutEntry);
        EXPECT_EQ(dialogs.aboutTexts.size(), boxes + 1);
        dispatch(effEditClose);
      }
      std::error_code ignored;
      fs::remove_all(fs::path(folder) / "Kept.prg", ignored);
      fs::remove_all(fs::path(folder) / "Blocked.prg", ignored);
    }
}

}  // namespace
