// Where the editor's scale comes from (the user's choice over the host's word over the system's,
// 100% off-screen), the Size entries of the maker's menu and the settings file that remembers
// them for the next instance, the VST 2.4 hosts' scale opcode, and a host that refuses a size.
#include <filesystem>
#include <fstream>

#include "EditorFixture.h"
#include "editor/EditorSettings.h"

namespace {

using namespace editortest;

constexpr VstInt32 kPreS = ('P' << 24) | ('r' << 16) | ('e' << 8) | 'S';
constexpr VstIntPtr kAeCs = ('A' << 24) | ('e' << 16) | ('C' << 8) | 's';

class EditorScaleTest : public EditorTest {
protected:
  EditorScaleTest() { std::filesystem::remove(editorsettings::settingsPath()); }
  ~EditorScaleTest() override { std::filesystem::remove(editorsettings::settingsPath()); }

  std::pair<int, int> rectSize() {
    ERect* r = nullptr;
    effect->dispatcher(effEditGetRect, 0, 0, &r, 0.0f);
    return {r->right - r->left, r->bottom - r->top};
  }
  /// The index of entry text in the maker's menu.
  int makerEntry(const char* text) {
    const std::vector<std::string> entries = entriesOf(editor->makerMenu);
    return static_cast<int>(std::find(entries.begin(), entries.end(), text) - entries.begin());
  }
};

TEST_F(EditorScaleTest, TheUsersChoiceOverTheHostsWordOverTheSystems) {
  const struct {
    double host;
    int user;
    int width, height;
  } kCases[] = {
      {0.0, 0, 660, 289},    // nobody says anything: 100% (off-screen, no system to ask)
      {1.5, 0, 990, 434},    // the host's word
      {1.3, 0, 825, 361},    // taken as the nearest scale the editor has
      {2.0, 125, 825, 361},  // the user's choice wins
      {3.5, 0, 1320, 578},   // at most 200%
      {2.0, 100, 660, 289},  // the user may choose 100% against the host
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.host);
    SCOPED_TRACE(c.user);
    editor->setHostScale(c.host);
    editor->setUserScale(c.user);
    EXPECT_EQ(rectSize(), std::make_pair(c.width, c.height));
    openEditor();
    EXPECT_EQ(frame().getWindowWidth(), c.width);
    EXPECT_EQ(frame().getWindowHeight(), c.height);
    editor->close();
  }
}

TEST_F(EditorScaleTest, VstHostsScaleOpcodeIsTheHostsWordAndOtherVendorCallsAreRefused) {
  EXPECT_EQ(effect->dispatcher(effVendorSpecific, kPreS, kAeCs, nullptr, 2.0f), 1);
  EXPECT_EQ(rectSize(), std::make_pair(1320, 578));
  EXPECT_EQ(effect->dispatcher(effVendorSpecific, kPreS, 0, nullptr, 1.0f), 0);
  EXPECT_EQ(effect->dispatcher(effVendorSpecific, 0, kAeCs, nullptr, 1.0f), 0);
  EXPECT_EQ(rectSize(), std::make_pair(1320, 578));
  // While the window is open it follows at the next idle, rebuilt at the new size.
  openEditor();
  EXPECT_EQ(effect->dispatcher(effVendorSpecific, kPreS, kAeCs, nullptr, 1.5f), 1);
  editor->idle();
  EXPECT_EQ(editor->getFrame()->getWindowWidth(), 990);
  EXPECT_EQ(rectSize(), std::make_pair(990, 434));
}

TEST_F(EditorScaleTest, TheSizeMenuResizesTheWindowAndTheNextInstanceOpensAtIt) {
  openEditor();
  choose(editor->makerMenu, makerEntry("Size: 150%"));
  editor->idle();
  ASSERT_NE(editor->getFrame(), nullptr);
  EXPECT_EQ(editor->getFrame()->getWindowWidth(), 990);
  EXPECT_EQ(editor->getUserScale(), 150);
  // Remembered for every instance, over the host's word.
  CHalvoVST second(RecordingHost::callback);
  CHalvoEditor* other = editorOf(second);
  other->setHostScale(2.0);
  ASSERT_TRUE(other->open(nullptr));
  EXPECT_EQ(other->getFrame()->getWindowWidth(), 990);
  other->close();
  // Automatic again, from the menu at its place in the 150% window.
  window = static_cast<OffscreenWindow*>(editor->getFrame()->getBackend());
  window->setNextMenuAnswer(makerEntry("Size: Automatic"));
  const CRect& r = editor->makerMenu->getViewSize();
  window->click(CFrame::toWindowPixels((r.left + r.right) / 2, 150),
                CFrame::toWindowPixels((r.top + r.bottom) / 2, 150));
  editor->idle();
  EXPECT_EQ(editor->getFrame()->getWindowWidth(), 660);
  EXPECT_EQ(editorsettings::readSize(), 0);
}

TEST_F(EditorScaleTest, TheSizeEntriesCheckTheUsersChoiceInThisAndTheNextInstance) {
  openEditor();
  auto checkedWhenOpened = [&](CHalvoEditor& e) {
    auto* w = static_cast<OffscreenWindow*>(e.getFrame()->getBackend());
    const CRect& r = e.makerMenu->getViewSize();
    const int percent = e.getScalePercent();
    w->click(CFrame::toWindowPixels((r.left + r.right) / 2, percent),
             CFrame::toWindowPixels((r.top + r.bottom) / 2, percent));
    return w->menus().empty() ? -2 : w->menus().back().checked;
  };
  EXPECT_EQ(checkedWhenOpened(*editor), makerEntry("Size: Automatic"));
  // A choice that keeps the window's scale (100% off-screen) moves the mark all the same.
  const char* kChoices[] = {"Size: 100%", "Size: 175%", "Size: Automatic", "Size: 125%"};
  for (const char* choice : kChoices) {
    SCOPED_TRACE(choice);
    window = static_cast<OffscreenWindow*>(editor->getFrame()->getBackend());
    window->setNextMenuAnswer(makerEntry(choice));
    const CRect& r = editor->makerMenu->getViewSize();
    const int percent = editor->getScalePercent();
    window->click(CFrame::toWindowPixels((r.left + r.right) / 2, percent),
                  CFrame::toWindowPixels((r.top + r.bottom) / 2, percent));
    editor->idle();
    EXPECT_EQ(checkedWhenOpened(*editor), makerEntry(choice));
  }
  CHalvoVST second(RecordingHost::callback);
  CHalvoEditor* other = editorOf(second);
  ASSERT_TRUE(other->open(nullptr));
  EXPECT_EQ(checkedWhenOpened(*other), makerEntry("Size: 125%"));
  other->close();
}

TEST_F(EditorScaleTest, ASettingsFileThatCannotBeReadOrWrittenIsAutomaticAndKeepsItsOtherLines) {
  // Lines of later versions survive a write.
  ASSERT_TRUE(editorsettings::writeSize(175));
  std::ofstream(editorsettings::settingsPath(), std::ios::app) << "theme=dark\n";
  ASSERT_TRUE(editorsettings::writeSize(125));
  {
    std::ifstream in(editorsettings::settingsPath(), std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "theme=dark\nsize=125\n");
  }
  // A value it does not know, and a file it cannot read (a folder in its place): Automatic.
  std::ofstream(editorsettings::settingsPath()) << "size=333\n";
  EXPECT_EQ(editorsettings::readSize(), 0);
  std::filesystem::remove(editorsettings::settingsPath());
  std::filesystem::create_directory(editorsettings::settingsPath());
  EXPECT_EQ(editorsettings::readSize(), 0);
  EXPECT_FALSE(editorsettings::writeSize(150));
  // The window still follows the user's choice, for as long as it lives.
  openEditor();
  choose(editor->makerMenu, makerEntry("Size: 200%"));
  editor->idle();
  EXPECT_EQ(editor->getFrame()->getWindowWidth(), 1320);
  std::filesystem::remove(editorsettings::settingsPath());
}

TEST_F(EditorScaleTest, AHostThatRefusesTheSizeKeepsTheWindowAtItsOwn) {
  std::vector<std::pair<int, int>> asked;
  bool agree = false;
  editor->requestWindowSize = [&](int width, int height) {
    asked.emplace_back(width, height);
    return agree;
  };
  openEditor();
  editor->setHostScale(2.0);
  editor->idle();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0], std::make_pair(1320, 578));
  EXPECT_EQ(editor->getFrame()->getWindowWidth(), 660);
  EXPECT_EQ(rectSize(), std::make_pair(660, 289));
  // It draws on at its size: a knob still answers where it is.
  window = static_cast<OffscreenWindow*>(editor->getFrame()->getBackend());
  const float before = editor->thresholdKnob->getValue();
  window->drag(263, 100, 263, 60);
  EXPECT_NE(editor->thresholdKnob->getValue(), before);
  agree = true;
  editor->setHostScale(1.75);
  editor->idle();
  EXPECT_EQ(asked.back(), std::make_pair(1155, 506));
  EXPECT_EQ(editor->getFrame()->getWindowWidth(), 1155);
}

}  // namespace
