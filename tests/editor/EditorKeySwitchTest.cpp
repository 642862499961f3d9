// The key control in the editor of an effect that has it: the switch drawn in its place and hit
// there at 100% and 200%, a click that toggles Key inside one gesture, the host's changes shown,
// and the status line naming the key and a key that is not routed. The VST 2.4 face has none.
#include "EditorFixture.h"
#include "controls/CKeySwitch.h"
#include "editor/EditorLayout.h"
#include "effect/CVeltranEffect.h"

namespace {

using namespace editortest;

/// A format's link for a core with the key input: the user's changes set the core, whose shown
/// values reach the editor as a host's would.
struct KeyLink : CVeltranHostLink {
  enum Kind { begin, automate, end };
  struct Call {
    Kind kind;
    int index;
    float value;
    bool operator==(const Call& o) const { return kind == o.kind && index == o.index && value == o.value; }
  };
  void automateParameter(int index, float position) override {
    calls.push_back({automate, index, position});
    effect->setParameter(index, position);
  }
  void beginParameterEdit(int index) override { calls.push_back({begin, index, 0}); }
  void endParameterEdit(int index) override { calls.push_back({end, index, 0}); }
  void displayChanged() override {}
  void showParameter(int index, float position) override {
    if (editor) editor->setParameter(index, position);
  }
  void showProgramName() override {}

  CVeltranEffect* effect = nullptr;
  CHalvoEditor* editor = nullptr;
  std::vector<Call> calls;
};

class EditorKeySwitchTest : public testing::Test {
protected:
  EditorKeySwitchTest() : core(link, 48000.0f, KeyInput::stereo), editor(nullptr, core) {
    usePrivatePresetHome();
    link.effect = &core;
    link.editor = &editor;
    core.defineAll();
    core.loadFactoryProgram();
  }
  ~EditorKeySwitchTest() override { editor.close(); }

  void openAt(double scale) {
    editor.setHostScale(scale);
    ASSERT_TRUE(editor.open(nullptr));
    window = static_cast<OffscreenWindow*>(editor.getFrame()->getBackend());
    editor.idle();
  }
  /// Pixels of the switch's box (in the window's pixels at scale) in the colour c.
  int pixelsOf(std::uint32_t c, int scale) const {
    int n = 0;
    for (int y = kKeySwitchRect.top * scale; y < kKeySwitchRect.bottom * scale; ++y)
      for (int x = kKeySwitchRect.left * scale; x < kKeySwitchRect.right * scale; ++x)
        n += window->shownPixel(x, y) == c;
    return n;
  }
  std::string statusLine() {
    char text[256] = {};
    CHalvoEditor::statusTextWithKey(editor.statusDisplay->getValue(), text, &editor);
    return text;
  }
  /// One block with the key routed or not.
  void processBlock(bool routed) {
    std::vector<float> silence(256);
    const float* channels[2] = {silence.data(), silence.data()};
    float* outs[2] = {silence.data(), silence.data()};
    core.process(channels, routed ? channels : nullptr, outs, 256, nullptr, 0);
  }

  KeyLink link;
  CVeltranEffect core;
  CHalvoEditor editor;
  OffscreenWindow* window = nullptr;
};

constexpr std::uint32_t kCyan = 0xFF00FFFFu, kFrame = 0xFF606060u, kFace = 0xFF1C1C1Eu;

TEST_F(EditorKeySwitchTest, TheSwitchIsDrawnAndHitInItsPlaceAtEachScale) {
  for (const int scale : {1, 2}) {
    SCOPED_TRACE(scale);
    core.setParameter(kKeyControlIndex, 0.0f);
    openAt(scale);
    ASSERT_NE(editor.keySwitch, nullptr);
    EXPECT_EQ(editor.keySwitch->getViewSize().left, kKeySwitchRect.left);
    // The box: a frame one unit wide (scale pixels), the face inside, the text in grey.
    const int left = kKeySwitchRect.left * scale, top = kKeySwitchRect.top * scale;
    EXPECT_EQ(window->shownPixel(left, top), kFrame);
    EXPECT_EQ(window->shownPixel(left + scale - 1, top + scale - 1), kFrame);
    EXPECT_EQ(window->shownPixel(left + scale, top + scale), kFace);
    EXPECT_EQ(pixelsOf(kCyan, scale), 0);
    EXPECT_GT(pixelsOf(0xFFBBBBBBu, scale), 10 * scale * scale);

    // A click just outside does nothing; one inside, at either end, toggles Key in one gesture.
    link.calls.clear();
    window->click((kKeySwitchRect.left - 1) * scale, (kKeySwitchRect.top + 8) * scale);
    EXPECT_TRUE(link.calls.empty());
    window->click(left + 1, (kKeySwitchRect.bottom * scale) - 1);
    const std::vector<KeyLink::Call> on = {{KeyLink::begin, kKeyControlIndex, 0},
                                           {KeyLink::automate, kKeyControlIndex, 1.0f},
                                           {KeyLink::end, kKeyControlIndex, 0}};
    EXPECT_EQ(link.calls, on);
    EXPECT_EQ(core.getParameter(kKeyControlIndex), 1.0f);
    editor.idle();
    editor.idle();
    const int cyan = pixelsOf(kCyan, scale);
    EXPECT_GT(cyan, 10 * scale * scale) << "EXT in cyan";
    EXPECT_EQ(statusLine(), "Key : External");

    link.calls.clear();
    window->click(kKeySwitchRect.right * scale - 1, top + scale);
    EXPECT_EQ(core.getParameter(kKeyControlIndex), 0.0f);
    ASSERT_EQ(link.calls.size(), 3u);
    EXPECT_EQ(link.calls[1].value, 0.0f);
    editor.idle();
    editor.idle();
    EXPECT_EQ(pixelsOf(kCyan, scale), 0);
    EXPECT_EQ(statusLine(), "Key : Internal");
    editor.close();
  }
}

TEST_F(EditorKeySwitchTest, TheHostsChangeAndTheRoutingReachTheSwitchAndTheStatusLine) {
  openAt(1);
  core.setParameter(kKeyControlIndex, 1.0f);  // the host's automation
  editor.idle();
  EXPECT_EQ(editor.keySwitch->getValue(), 1.0f);
  EXPECT_EQ(editor.statusIndex, kKeyControlIndex);
  EXPECT_EQ(statusLine(), "Key : External");
  editor.idle();

  // The host stops routing a key: the status line says so at the next idle, and draws it; when
  // the key comes back, the line is drawn again.
  const CRect status = editor.statusDisplay->getViewSize();
  auto row = [&] {
    std::vector<std::uint32_t> pixels;
    for (int x = status.left; x < status.right; ++x) pixels.push_back(window->shownPixel(x, 15));
    return pixels;
  };
  const std::vector<std::uint32_t> routed = row();
  processBlock(false);
  editor.idle();
  editor.idle();
  EXPECT_EQ(statusLine(), "Key : External (no signal routed)");
  EXPECT_NE(row(), routed);
  processBlock(true);
  editor.idle();
  editor.idle();
  EXPECT_EQ(row(), routed);
  EXPECT_EQ(statusLine(), "Key : External");
}

/// The VST 2.4 editor has no key control: no switch, and its place shows the background.
TEST_F(EditorTest, TheVst2FaceHasNoKeySwitch) {
  openEditor();
  editor->idle();
  EXPECT_EQ(editor->keySwitch, nullptr);
  for (int y = kKeySwitchRect.top; y < kKeySwitchRect.bottom; ++y)
    for (int x = kKeySwitchRect.left; x < kKeySwitchRect.right; ++x)
      ASSERT_EQ(window->shownPixel(x, y), editor->background->getPixels().at(x, y)) << x << "," << y;
}

}  // namespace
