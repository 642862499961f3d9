// The host's editor opcodes reach an AEffGUIEditor through the effect's dispatcher, and the
// editor's gestures reach the host.
#include "toolkit/CAnimKnob.h"
#include "toolkit/ToolkitFixture.h"

using namespace toolkit_test;

namespace {

class StandInEditor : public TestEditor {
public:
  using TestEditor::TestEditor;
  bool onKeyDown(VstKeyCode& key) override {
    lastKey = key;
    return true;
  }
  VstKeyCode lastKey{};
};

struct Routing : testing::Test {
  Routing() : effect(RecordingHost::callback), editor(new StandInEditor(&effect)) {}
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                     float opt = 0) {
    AEffect* e = effect.getAeffect();
    return e->dispatcher(e, opcode, index, value, ptr, opt);
  }
  RecordingHost host;
  TestEffect effect;
  StandInEditor* editor;
};

TEST_F(Routing, TheEditorIsClaimedAndItsRectangleIsKnownBeforeOpening) {
  EXPECT_TRUE(effect.getAeffect()->flags & effFlagsHasEditor);
  ERect* rect = nullptr;
  EXPECT_EQ(dispatch(effEditGetRect, 0, 0, &rect), 1);
  ASSERT_NE(rect, nullptr);
  EXPECT_EQ(rect->right - rect->left, kFrameWidth);
  EXPECT_EQ(rect->bottom - rect->top, kFrameHeight);
}

TEST_F(Routing, OpenIdleCloseAndOpenAgain) {
  EXPECT_EQ(dispatch(effEditOpen), 1);
  ASSERT_NE(editor->getFrame(), nullptr);
  EXPECT_TRUE(editor->getFrame()->isDirty());
  dispatch(effEditIdle);
  EXPECT_EQ(editor->idles, 1);
  EXPECT_FALSE(editor->getFrame()->isDirty());  // the first idle drew the whole frame
  dispatch(effEditClose);
  EXPECT_EQ(editor->getFrame(), nullptr);
  dispatch(effEditIdle);  // closed: the base idle has no frame to draw
  EXPECT_EQ(dispatch(effEditOpen), 1);
  EXPECT_NE(editor->getFrame(), nullptr);
}

TEST_F(Routing, KeysAndKnobModeReachTheEditor) {
  EXPECT_EQ(dispatch(effEditKeyDown, 'a', 3, nullptr, 4.0f), 1);
  EXPECT_EQ(editor->lastKey.character, 'a');
  EXPECT_EQ(editor->lastKey.virt, 3);
  EXPECT_EQ(editor->lastKey.modifier, 4);
  EXPECT_EQ(dispatch(effEditKeyUp, 'a'), 0);  // the base's answer: not handled
  EXPECT_EQ(dispatch(effSetEditKnobMode, 0, kCircularMode), 1);
  EXPECT_EQ(editor->getKnobMode(), kCircularMode);
}

TEST_F(Routing, ADragReachesTheHostAsBeginEditIdleAndEndEditWithTheControlsTag) {
  dispatch(effEditOpen);
  editor->getFrame()->addView(new CAnimKnob(CRect(0, 0, 20, 20), nullptr, 5, 1, 20, nullptr, CPoint(0, 0)));
  auto* window = static_cast<OffscreenWindow*>(editor->getFrame()->getBackend());
  window->drag(10, 10, 10, 5);
  std::vector<VstInt32> opcodes;
  for (const HostCall& c : host.calls) {
    if (c.opcode == audioMasterBeginEdit || c.opcode == audioMasterEndEdit) {
      EXPECT_EQ(c.index, 5);
    }
    if (opcodes.empty() || opcodes.back() != c.opcode) opcodes.push_back(c.opcode);
  }
  EXPECT_EQ(opcodes, (std::vector<VstInt32>{audioMasterBeginEdit, audioMasterIdle, audioMasterEndEdit}));
}

/// A view that says when it goes: the frame deletes its views when it is freed.
class WatchedView : public CView {
public:
  WatchedView(bool& gone) : CView(CRect(0, 0, 10, 10)), gone(gone) {}
  ~WatchedView() override { gone = true; }

private:
  bool& gone;
};

TEST_F(Routing, DestroyingTheEffectWithTheWindowOpenFreesTheFrame) {
  // Under ASan in the sanitizer build a leaked frame or a view deleted twice shows too.
  auto* other = new TestEffect(RecordingHost::callback);
  auto* otherEditor = new StandInEditor(other);
  otherEditor->open(nullptr);
  bool viewGone = false;
  otherEditor->getFrame()->addView(new WatchedView(viewGone));
  otherEditor->getFrame()->addView(
      new CAnimKnob(CRect(0, 0, 20, 20), nullptr, 5, 1, 20, nullptr, CPoint(0, 0)));
  delete other;
  EXPECT_TRUE(viewGone) << "the open window's frame outlived its effect";
}

}  // namespace
