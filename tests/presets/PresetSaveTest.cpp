// Saving presets into the real preset folder (under wine: the prefix's Program Files; on POSIX:
// the private data folder that DataHomeTest.cpp sets up). Each test removes what it wrote.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PresetTestFiles.h"
#include "StoreFixture.h"
#include "parameters/EffectIdentity.h"
#include "presets/PresetFolder.h"

namespace {

using namespace presettest;

class PresetSave : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(buildPresetFolder("Veltran", folder));
    const std::string withoutSeparator(folder, std::strlen(folder) - 1);
    presets = withoutSeparator;
    settings = presets.parent_path();
    before = entriesOf(presets);
    settingsBefore = entriesOf(settings);
  }
  void TearDown() override {
    for (const std::string& name : newEntries(before, entriesOf(presets))) {
      std::error_code ignored;
      fs::permissions(presets / name, fs::perms::owner_write, fs::perm_options::add, ignored);
      fs::remove_all(presets / name, ignored);
    }
    EXPECT_EQ(entriesOf(settings), settingsBefore) << "something was written beside the preset folder";
  }

  /// Saves under a typed name the way the editor does: the folder, then the name.
  SaveOutcome saveOutcome(const std::string& typed) {
    const std::string text = folder + typed;
    EXPECT_LE(text.size(), 255u);
    std::strncpy(path, text.c_str(), sizeof path - 1);
    path[sizeof path - 1] = 0;
    return store.savePresetFile(path);
  }
  bool save(const std::string& typed) { return saveOutcome(typed).saved(); }
  std::set<std::string> added() { return newEntries(before, entriesOf(presets)); }
  std::string programName() {
    char text[256];
    store.getProgramName(text);
    return text;
  }
  PresetRecord& current() { return store.current(); }

  FakeEffect host;
  ProbeStore store{host};
  char folder[256];
  char path[256];
  fs::path presets;
  fs::path settings;
  std::set<std::string> before;
  std::set<std::string> settingsBefore;
};

TEST_F(PresetSave, SavedValuesLoadBackBitForBitWithTheRecordsTag) {
  const float settings[] = {0.0f, 1.0f, 0.37f, 0.8125f, 0.123456789f, 0.999f, 0.01f, 1.0f, 0.0f};
  for (int i = 0; i < kNumParameters; ++i) host.values[i] = settings[i];
  current().tag = identity::kUniqueID;
  ASSERT_TRUE(save("Round Trip"));
  EXPECT_EQ(std::string(path), folder + std::string("Round Trip.prg"));
  EXPECT_STREQ(current().name, "Round Trip");
  EXPECT_EQ(programName(), "Round Trip");

  const std::vector<unsigned char> bytes = readBytes(presets / "Round Trip.prg");
  ASSERT_EQ(bytes.size(), 72u);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "rtlV");  // 'Vltr' in host order
  ASSERT_TRUE(store.loadPresetFile(20, path));
  for (int i = 0; i < kNumParameters; ++i) {
    EXPECT_EQ(bitsOf(store.presetRecords[20].values[i]), bitsOf(host.values[i])) << i;
    EXPECT_EQ(bitsOf(current().values[i]), bitsOf(host.values[i])) << i;
  }
}

TEST_F(PresetSave, DotShortensThePresetNameButNotTheFileName) {
  ASSERT_TRUE(save("Soft.Vocal"));
  EXPECT_EQ(added(), (std::set<std::string>{"Soft.Vocal.prg"}));
  EXPECT_STREQ(current().name, "Soft");
  EXPECT_EQ(programName(), "Soft");
  const int count = store.loadPresetFolder(folder);
  bool listed = false;
  for (int i = 2; i < count; ++i) listed = listed || std::strcmp(store.presetRecords[i].name, "Soft") == 0;
  EXPECT_TRUE(listed);
}

TEST_F(PresetSave, SecondSaveUnderOneNameReplacesTheFirst) {
  host.values[kThreshold] = 0.2f;
  ASSERT_TRUE(save("Twice"));
  host.values[kThreshold] = 0.7f;
  ASSERT_TRUE(save("Twice"));
  EXPECT_EQ(added(), (std::set<std::string>{"Twice.prg"}));
  ASSERT_TRUE(store.loadPresetFile(30, path));
  EXPECT_EQ(bitsOf(store.presetRecords[30].values[kThreshold]), bitsOf(host.values[kThreshold]));
}

// Each typed name lands as exactly one file inside the preset folder, and the preset name is
// taken from the name as typed.
TEST_F(PresetSave, EveryTypedNameStaysInsideTheFolder) {
  struct Case {
    std::string typed, file, presetName;
  };
  const Case cases[] = {
      {"a/b", "a_b.prg", "a/b"},
      {"a\\c", "a_c.prg", "a\\c"},
      {"C:\\x", "C__x.prg", "C:\\x"},
      {"\\\\.\\COM1", "__._COM1.prg", "\\\\"},
      {"CON", "_CON.prg", "CON"},
      {"con.txt", "_con.txt.prg", "con"},
      {"Lpt9 ", "_Lpt9 .prg", "Lpt9 "},
      {"CONSOLE", "CONSOLE.prg", "CONSOLE"},
      {"COM10", "COM10.prg", "COM10"},
      {"what?*<>|\"\t", "what_______.prg", "what?*<>|\"\t"},
      {"  spaced  ", "  spaced  .prg", "  spaced  "},
      {"ends.", "ends..prg", "ends"},
      {std::string(40, 'n'), std::string(40, 'n') + ".prg", std::string(31, 'n')},
  };
  for (const Case& c : cases) {
    const std::set<std::string> previous = entriesOf(presets);
    ASSERT_TRUE(save(c.typed)) << c.typed;
    EXPECT_EQ(newEntries(previous, entriesOf(presets)), std::set<std::string>{c.file}) << c.typed;
    EXPECT_EQ(std::string(path), folder + c.file) << c.typed;
    EXPECT_EQ(programName(), c.presetName) << c.typed;
    ASSERT_TRUE(store.loadPresetFile(40, (folder + c.file).c_str())) << c.typed;
    EXPECT_EQ(std::string(store.presetRecords[40].name), c.presetName) << c.typed;
  }
  EXPECT_FALSE(fs::exists("C:\\x.prg"));
}

// A name that starts with '.' leaves nothing for the preset name (it ends at the first '.'): it
// would list as an empty entry, so nothing is saved and the outcome says why.
TEST_F(PresetSave, NamesWithNothingLeftForThePresetAreRefused) {
  for (const char* typed : {"../evil", "..\\..\\evil", ".hidden", ""}) {
    std::snprintf(path, sizeof path, "%s%s", folder, typed);
    EXPECT_EQ(store.savePresetFile(path).reason, SaveOutcome::kEmptyName) << typed;
    EXPECT_EQ(store.savePreset(typed).reason, SaveOutcome::kEmptyName) << typed;
  }
  EXPECT_TRUE(added().empty());
  EXPECT_FALSE(fs::exists(settings / "evil.prg"));
  EXPECT_EQ(programName(), "");
}

TEST_F(PresetSave, PathsPastTheLimitOrOutsideTheFolderAreRefused) {
  store.setProgramName("Host name");
  const size_t room = 255 - std::strlen(folder) - 4;  // characters left for the typed name
  EXPECT_EQ(saveOutcome(std::string(room + 1, 'z')).reason, SaveOutcome::kPathTooLong);
  EXPECT_EQ(store.savePreset(std::string(room + 1, 'z').c_str()).reason, SaveOutcome::kPathTooLong);
  EXPECT_FALSE(save(std::string(room, '.')));  // fits as typed, but the file name grows by a '_'
  std::memset(path, 'z', sizeof path);         // no NUL anywhere in the buffer
  std::memcpy(path, folder, std::strlen(folder));
  EXPECT_FALSE(store.savePresetFile(path).saved());
  ScratchFolder elsewhere;
  std::snprintf(path, sizeof path, "%soutside", elsewhere.path().c_str());
  EXPECT_FALSE(store.savePresetFile(path).saved());
  EXPECT_TRUE(entriesOf(elsewhere.root).empty());
  EXPECT_TRUE(added().empty());
  EXPECT_EQ(programName(), "Host name");
  EXPECT_STREQ(current().name, "Untitled");

  ASSERT_TRUE(save(std::string(room, 'z')));  // exactly 255 characters
  EXPECT_EQ(std::strlen(path), 255u);
  EXPECT_EQ(added(), std::set<std::string>{std::string(room, 'z') + ".prg"});
}

TEST_F(PresetSave, FailedSaveLeavesNamesValuesAndTheOldFileAsTheyWere) {
  host.values[kThreshold] = 0.25f;
  ASSERT_TRUE(save("Keep"));
  const float captured = current().values[kThreshold];
  const std::vector<unsigned char> kept = readBytes(presets / "Keep.prg");
  fs::permissions(presets / "Keep.prg",
                  fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  fs::create_directory(presets / "Folder.prg");

  store.setPresetName("Draft");
  store.setProgramName("Host name");
  host.values[kThreshold] = 0.75f;
  const std::set<std::string> previous = entriesOf(presets);
  const SaveOutcome readOnly = saveOutcome("Keep");
  EXPECT_EQ(readOnly.reason, SaveOutcome::kWriteFailed);
  EXPECT_EQ(readOnly.system.error, presetfs::FileError::readOnly);
  EXPECT_EQ(readOnly.folder, folder);
  EXPECT_EQ(saveOutcome("Folder").reason,
            SaveOutcome::kWriteFailed);  // a folder stands where the file would go
  EXPECT_EQ(readBytes(presets / "Keep.prg"), kept);
  EXPECT_EQ(entriesOf(presets), previous) << "a temporary file was left behind";
  EXPECT_STREQ(current().name, "Draft");
  EXPECT_EQ(programName(), "Host name");
  EXPECT_EQ(current().values[kThreshold], captured);
}

}  // namespace
