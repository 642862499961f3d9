// The three menus and the preset arrows: the preset list read from the preset folder, recalling a
// preset, every save flow with a scripted Save-As answer, and the About box and web pages.
#include <algorithm>
#include <cmath>
#include <limits>

#include "EditorFixture.h"

namespace {

using namespace editortest;

constexpr int kSaveNew = 0;
constexpr int kSaveCurrent = 1;

class EditorMenus : public EditorTest {
protected:
  void SetUp() override {
    ASSERT_FALSE(folder.empty()) << "no preset folder";
    // Exact entry lists need a folder that holds only this test's files.
    for (const std::string& name : before)
      ASSERT_EQ(name.find(".prg"), std::string::npos) << "stray preset " << name;
  }
  /// Writes the named presets, one file each, then opens the editor, which reads them.
  void openWithPresets(const std::vector<std::string>& names) {
    float shift = 0.0f;
    for (const std::string& name : names) writePreset(name + ".prg", name.c_str(), shift += 0.01f);
    openEditor();
  }
  int entryNamed(const std::string& name) {
    const std::vector<std::string> entries = entriesOf(editor->presetMenu);
    const auto it = std::find(entries.begin(), entries.end(), name);
    return it == entries.end() ? -1 : static_cast<int>(it - entries.begin());
  }
  std::set<std::string> addedFiles() {
    std::set<std::string> added;
    for (const std::string& name : presetFiles())
      if (!before.count(name)) added.insert(name);
    return added;
  }
};

TEST_F(EditorMenus, PresetListHoldsTheFactorySettingASeparatorAndOneEntryPerPresetFile) {
  const std::vector<std::vector<std::string>> folders = {
      {}, {"Soft"}, {"Soft", "Hard", "Vocal Bus", "Drums"}};
  for (const std::vector<std::string>& names : folders) {
    SCOPED_TRACE(names.size());
    openWithPresets(names);
    const std::vector<std::string> entries = entriesOf(editor->presetMenu);
    ASSERT_EQ(entries.size(), names.size() + 2);
    EXPECT_EQ(entries[0], "Factory Setting");
    EXPECT_EQ(entries[1], "-");
    // Listed in the folder's own order; entry i is record i.
    EXPECT_EQ(std::set<std::string>(entries.begin() + 2, entries.end()),
              std::set<std::string>(names.begin(), names.end()));
    for (size_t i = 2; i < entries.size(); ++i)
      EXPECT_EQ(entries[i], effect->core().programStore().getRecord(i).name);
    EXPECT_EQ(effect->core().programStore().getPresetCount(),
              names.empty() ? 0 : static_cast<int>(names.size()) + 2);
    editor->close();
  }
}

TEST_F(EditorMenus, ChoosingAPresetAppliesItAndTheFactorySettingAppliesAgainEachTime) {
  openWithPresets({"Soft", "Hard"});
  const int hard = entryNamed("Hard");
  ASSERT_GE(hard, 2);
  host.calls.clear();
  choose(editor->presetMenu, hard);
  EXPECT_EQ(effect->getCurrentPreset(), hard);
  EXPECT_EQ(programName(), "Hard");
  EXPECT_STREQ(editor->presetNameText->getText(), "Hard");
  EXPECT_EQ(host.count(audioMasterAutomate), kNumParameters);
  EXPECT_FLOAT_EQ(effect->getParameter(kThreshold),
                  effect->core().programStore().getRecord(hard).values[kThreshold]);
  editor->idle();
  EXPECT_FLOAT_EQ(editor->thresholdKnob->getValue(), effect->getParameter(kThreshold));

  for (int round = 0; round < 2; ++round) {
    host.calls.clear();
    choose(editor->presetMenu, 0);
    EXPECT_EQ(programName(), "Factory Setting");
    EXPECT_STREQ(editor->presetNameText->getText(), "Factory Setting");
    EXPECT_EQ(host.count(audioMasterAutomate), kNumParameters) << "round " << round;
  }
}

TEST_F(EditorMenus, SaveNewPresetAsWritesTheTypedNameOrNothing) {
  const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  const struct {
    const char* what;
    bool ok;
    std::string typed;
    std::string name;  // the preset's name after the save; empty: nothing saved
  } cases[] = {
      {"OK with a name", true, "Vocal", "Vocal"},
      {"OK with an empty field", true, "", ""},
      {"Cancel", false, "Ignored", ""},
      {"40 characters keep the first 31", true, forty, forty.substr(0, 31)},
      {"leading spaces are kept", true, "  Lead", "  Lead"},
  };
  openEditor();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string nameBefore = programName();
    dialogs = {};
    dialogs.answerOk = c.ok;
    dialogs.typedText = c.typed;
    host.calls.clear();
    choose(editor->saveMenu, kSaveNew);
    EXPECT_EQ(dialogs.saveDialogs, 1);
    EXPECT_EQ(dialogs.lastOwner, nullptr) << "off-screen: no window owns the dialog";
    if (c.name.empty()) {
      EXPECT_TRUE(addedFiles().empty());
      EXPECT_EQ(programName(), nameBefore);
      EXPECT_EQ(host.count(audioMasterUpdateDisplay), 0);
      continue;
    }
    EXPECT_EQ(addedFiles(), std::set<std::string>{c.name + ".prg"});
    EXPECT_EQ(std::string(readPreset(c.name + ".prg").name), c.name);
    EXPECT_EQ(programName(), c.name);
    EXPECT_EQ(std::string(effect->core().programStore().getRecord(1).name), c.name);
    EXPECT_STREQ(editor->presetNameText->getText(), c.name.c_str());
    EXPECT_GE(entryNamed(c.name), 2) << "the list is read again";
    EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);
    std::error_code ignored;
    fs::remove(fs::path(folder) / (c.name + ".prg"), ignored);
  }
}

TEST_F(EditorMenus, SaveCurrentPresetAsksOnlyWhileTheRecordIsUntitled) {
  openEditor();
  dialogs.answerOk = true;
  dialogs.typedText = "Mine";
  choose(editor->saveMenu, kSaveCurrent);
  EXPECT_EQ(dialogs.saveDialogs, 1);
  EXPECT_EQ(addedFiles(), std::set<std::string>{"Mine.prg"});

  // The factory setting leaves record 1's name alone: the next save writes Mine.prg unasked.
  choose(editor->presetMenu, 0);
  effect->setParameter(kThreshold, 0.9f);
  choose(editor->saveMenu, kSaveCurrent);
  EXPECT_EQ(dialogs.saveDialogs, 1);
  EXPECT_EQ(addedFiles(), std::set<std::string>{"Mine.prg"});
  EXPECT_FLOAT_EQ(readPreset("Mine.prg").values[kThreshold], effect->getParameter(kThreshold));
  EXPECT_EQ(programName(), "Mine");
}

TEST_F(EditorMenus, SaveCurrentPresetOverwritesTheChosenPresetsFileAndStaysOnItsIndex) {
  openWithPresets({"Alpha", "Beta", "Gamma"});
  const int beta = entryNamed("Beta");
  choose(editor->presetMenu, beta);
  effect->setParameter(kMakeup, 0.95f);
  choose(editor->saveMenu, kSaveCurrent);
  EXPECT_EQ(dialogs.saveDialogs, 0);
  EXPECT_FLOAT_EQ(readPreset("Beta.prg").values[kMakeup], effect->getParameter(kMakeup));
  EXPECT_EQ(effect->getCurrentPreset(), beta);
  EXPECT_EQ(entriesOf(editor->presetMenu).size(), 5u);
}

TEST_F(EditorMenus, AFileThatCannotBeWrittenChangesNoNameAndIsNotReportedAsSaved) {
  fs::create_directory(fs::path(folder) / "Blocked.prg");  // a folder where the file would go
  openEditor();
  const std::string nameBefore = programName();
  dialogs.answerOk = true;
  dialogs.typedText = "Blocked";
  host.calls.clear();
  choose(editor->saveMenu, kSaveNew);
  EXPECT_FALSE(editor->saveChosen()) << "the menu's handler, once more, for its answer";
  EXPECT_EQ(dialogs.saveDialogs, 2);
  EXPECT_EQ(programName(), nameBefore);
  EXPECT_STREQ(effect->core().programStore().getRecord(1).name, "Untitled");
  EXPECT_STREQ(editor->presetNameText->getText(), nameBefore.c_str());
  EXPECT_EQ(host.count(audioMasterUpdateDisplay), 0);
  EXPECT_EQ(entriesOf(editor->presetMenu).size(), 2u) << "refilled all the same";
  // Each failed save said so, in a box of the editor's window (none off-screen), with the folder.
  ASSERT_EQ(dialogs.messageTexts.size(), 2u);
  EXPECT_EQ(dialogs.messageTexts[0].rfind("The preset could not be saved.\n\nFolder: " + folder, 0), 0u)
      << dialogs.messageTexts[0];
  EXPECT_EQ(dialogs.lastMessageOwner, nullptr);
}

TEST_F(EditorMenus, AFolderThatCannotBeCreatedIsNamedInTheMessageAndChangesNoName) {
  if (!blockPresetFolder()) GTEST_SKIP() << "the preset folder is the whole prefix's here";
  openEditor();
  const std::string nameBefore = programName();
  dialogs.answerOk = true;
  dialogs.typedText = "Nowhere";
  choose(editor->saveMenu, kSaveNew);
  unblockPresetFolder();
  ASSERT_EQ(dialogs.messageTexts.size(), 1u);
  const std::string& text = dialogs.messageTexts[0];
  EXPECT_EQ(text.rfind("The preset could not be saved.\n\nFolder: ", 0), 0u) << text;
  EXPECT_NE(text.find("/Halvo\n"), std::string::npos) << "the level that could not be made: " << text;
  EXPECT_NE(text.find("A file stands where this folder belongs."), std::string::npos) << text;
  EXPECT_EQ(programName(), nameBefore);
  EXPECT_STREQ(effect->core().programStore().getRecord(1).name, "Untitled");
  EXPECT_TRUE(addedFiles().empty());
}

TEST_F(EditorMenus, ASuccessfulSaveShowsNoMessage) {
  openEditor();
  dialogs.answerOk = true;
  dialogs.typedText = "Fine";
  choose(editor->saveMenu, kSaveNew);
  EXPECT_EQ(addedFiles(), std::set<std::string>{"Fine.prg"});
  EXPECT_TRUE(dialogs.messageTexts.empty());
}

TEST_F(EditorMenus, ArrowsStepOnReleaseOnlyAndExactlyOncePerClick) {
  openWithPresets({"One", "Two", "Three"});
  ASSERT_EQ(effect->getCurrentPreset(), 1);
  const CRect& next = editor->nextButton->getViewSize();
  const int x = next.left + 5, y = next.top + 5;
  window->mouseDown(x, y);
  EXPECT_EQ(effect->getCurrentPreset(), 1) << "pressing does not step";
  window->mouseUp(x, y);
  EXPECT_EQ(effect->getCurrentPreset(), 2);
  EXPECT_EQ(programName(), effect->core().programStore().getRecord(2).name);
  EXPECT_STREQ(editor->presetNameText->getText(), effect->core().programStore().getRecord(2).name);

  // Sliding off while held reports the 0 that steps; the release then adds nothing.
  window->mouseDown(x, y);
  window->mouseMove(x, y + 40);
  EXPECT_EQ(effect->getCurrentPreset(), 3);
  window->mouseUp(x, y + 40);
  EXPECT_EQ(effect->getCurrentPreset(), 3);

  const CRect& previous = editor->previousButton->getViewSize();
  window->click(previous.left + 5, previous.top + 5);
  EXPECT_EQ(effect->getCurrentPreset(), 2);
  window->click(previous.left + 5, previous.top + 5);
  EXPECT_EQ(effect->getCurrentPreset(), 4) << "wraps from the first preset to the last";
}

TEST_F(EditorMenus, WithoutPresetFilesTheArrowsDoNothing) {
  openEditor();
  const std::string name = programName();
  host.calls.clear();
  window->click(editor->nextButton->getViewSize().left + 5, 10);
  window->click(editor->previousButton->getViewSize().left + 5, 10);
  EXPECT_EQ(effect->getCurrentPreset(), 1);
  EXPECT_EQ(programName(), name);
  EXPECT_EQ(host.count(audioMasterAutomate), 0);
}

TEST_F(EditorMenus, MakerMenuShowsTheAboutBoxAndOpensTheFourPages) {
  openEditor();
  const std::string site = VELTRAN_SITE_URL;
  const struct {
    int entry;
    const char* path;  // null: the About box
  } cases[] = {
      {0, nullptr},
      {2, "/index.html"},
      {4, "/support/index.html"},
      {5, "/onlinestore/index.html"},
      {7, "/downloads/index.html"},
      {1, nullptr},  // a separator: the menu can't return it, nothing happens
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.entry);
    dialogs = {};
    choose(editor->makerMenu, c.entry);
    if (c.path) {
      EXPECT_EQ(dialogs.urls, std::vector<std::string>{site + c.path});
      EXPECT_TRUE(dialogs.aboutTexts.empty());
    } else if (c.entry == 0) {
      EXPECT_EQ(dialogs.aboutTexts,
                std::vector<std::string>{"About Veltran\n\nVersion 3.4\n\n" VELTRAN_CREDIT_LINE});
      EXPECT_TRUE(dialogs.urls.empty());
    } else {
      EXPECT_TRUE(dialogs.aboutTexts.empty());
      EXPECT_TRUE(dialogs.urls.empty());
    }
  }
  editor->openWebPage(nullptr);
  EXPECT_TRUE(dialogs.urls.empty());
}

TEST_F(EditorMenus, APresetHoldingAnInfiniteRatioIsSteppedOntoAndOffWithoutBreakingTheSound) {
  // The file loads as it stands; applying it takes every value but the one no setting can take.
  const float broken[kNumParameters] = {0,    0, 0.5f, std::numeric_limits<float>::infinity(), 0.3f, 0.3f,
                                        0.5f, 1, 1};
  writePresetValues("Broken.prg", "Broken", broken);
  openWithPresets({"Good"});
  const int brokenRecord = entryNamed("Broken"), goodRecord = entryNamed("Good");
  ASSERT_GE(brokenRecord, 2);
  EXPECT_TRUE(std::isinf(effect->core().programStore().getRecord(brokenRecord).values[kRatio]));

  std::vector<float> left(4096), right(4096), outLeft(4096), outRight(4096);
  for (size_t i = 0; i < left.size(); ++i)
    left[i] = right[i] = 0.8f * std::sin(0.05f * static_cast<float>(i));
  auto allFinite = [&] {
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    bool finite = true;
    for (int block = 0; block < 8; ++block) {
      effect->processReplacing(ins, outs, 4096);
      for (size_t i = 0; i < outLeft.size(); ++i)
        finite = finite && std::isfinite(outLeft[i]) && std::isfinite(outRight[i]);
    }
    return finite;
  };
  const float ratioBefore = effect->getParameter(kRatio);
  effect->core().programStore().selectPreset(brokenRecord);  // as the arrows do
  EXPECT_EQ(programName(), "Broken");
  EXPECT_EQ(effect->getParameter(kRatio), ratioBefore);
  EXPECT_FLOAT_EQ(effect->getParameter(kThreshold), 0.5f);
  EXPECT_TRUE(allFinite());
  effect->core().programStore().selectPreset(goodRecord);
  EXPECT_TRUE(allFinite());
  EXPECT_FLOAT_EQ(effect->getParameter(kRatio),
                  effect->core().programStore().getRecord(goodRecord).values[kRatio]);
}

// Damaged or hostile preset files, stepped through with the arrows and chosen from the menu: the
// host is told of no value that is not finite (a refused value is neither applied nor reported),
// and while each stands the sound stays finite and no louder than the input plus the largest
// makeup, +20 dB.
TEST_F(EditorMenus, HostilePresetFilesReportNothingNonFiniteAndStayWithinTheLargestMakeup) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  const struct {
    const char* name;
    float values[kNumParameters];
  } files[] = {
      {"NaN", {nan, nan, nan, nan, nan, nan, nan, nan, nan}},
      {"Minus NaN", {-nan, -nan, -nan, -nan, -nan, -nan, -nan, -nan, -nan}},
      {"Huge", {1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 1e30f, 1e30f}},
      {"Minus Huge", {-1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f, -1e30f}},
      {"Infinite", {inf, -inf, inf, -inf, inf, -inf, inf, -inf, inf}},
      {"Upward", {0, 0, 0.5f, -2.5f, 0.1f, 0.3f, 10, 0, 1}},
      {"Mixed", {nan, 0, 3, -7.75f, -1e30f, 1e30f, 1e30f, nan, -2}},
  };
  for (const auto& file : files) writePresetValues(std::string(file.name) + ".prg", file.name, file.values);
  openEditor();
  const int count = effect->core().programStore().getPresetCount();
  ASSERT_EQ(count, 2 + static_cast<int>(sizeof files / sizeof files[0]));

  std::vector<float> sine(4096), outLeft(4096), outRight(4096);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.7f * std::sin(0.13f * static_cast<float>(i));
  auto check = [&](const std::string& how) {
    SCOPED_TRACE(how + " onto " + programName());
    for (const HostCall& call : host.callsOf(audioMasterAutomate))
      EXPECT_TRUE(std::isfinite(call.opt)) << "parameter " << call.index << " reported as " << call.opt;
    host.calls.clear();
    float* ins[2] = {sine.data(), sine.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    int beyond = 0;
    for (int block = 0; block < 4; ++block) {
      effect->processReplacing(ins, outs, 4096);
      for (size_t i = 0; i < sine.size(); ++i)
        for (float x : {outLeft[i], outRight[i]})
          beyond += !(std::fabs(x) <= 10.0f * std::fabs(sine[i]) * 1.000001f);
    }
    EXPECT_EQ(beyond, 0) << "samples non-finite or louder than the input + 20 dB";
  };
  const CRect& next = editor->nextButton->getViewSize();
  for (int step = 2; step < count; ++step) {
    window->click(next.left + 5, next.top + 5);
    check("the arrow");
  }
  for (int entry = 2; entry < count; ++entry) {
    choose(editor->presetMenu, entry);
    check("the menu");
  }
}

}  // namespace
