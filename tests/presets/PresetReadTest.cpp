// Reading preset files and preset folders into the program store's records, from a private folder.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "PresetTestFiles.h"
#include "StoreFixture.h"
#include "parameters/EffectIdentity.h"
#include "presets/PresetFileFormat.h"

namespace {

using namespace presettest;

class PresetRead : public ::testing::Test {
protected:
  void SetUp() override {
    for (int i = 2; i < kNumPresetRecords; ++i) std::strcpy(store.presetRecords[i].name, "canary");
  }
  std::set<std::string> namesOfRecords(int from, int to) {
    std::set<std::string> names;
    for (int i = from; i < to; ++i) names.insert(store.presetRecords[i].name);
    return names;
  }

  FakeEffect host;
  ProbeStore store{host};
  ScratchFolder folder;
};

TEST(PresetFileFormat, SwapReversesTheFourBytesAndUndoesItself) {
  EXPECT_EQ(swapFloatBytes(0x01020304u), 0x04030201u);
  EXPECT_EQ(swapFloatBytes(0xff000000u), 0x000000ffu);
  for (uint32_t bits : {0x3f800000u, 0x7fc00001u, 0x0000c07fu, 0xffffffffu, 0x80000000u})
    EXPECT_EQ(swapFloatBytes(swapFloatBytes(bits)), bits);
}

TEST(PresetFileFormat, ValuesAreBigEndianAndTheTagIsNot) {
  const uint32_t values[9] = {0x3f800000u, 0, 0, 0, 0, 0, 0, 0, 0x01020304u};
  const std::vector<unsigned char> bytes = presetBytes("Name", 0x11223344, values);
  const std::vector<unsigned char> tag(bytes.begin(), bytes.begin() + 4);
  EXPECT_EQ(tag, (std::vector<unsigned char>{0x44, 0x33, 0x22, 0x11}));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&bytes[4])), "Name");
  EXPECT_EQ(bytes[36], 0x3f);
  EXPECT_EQ(bytes[37], 0x80);
  EXPECT_EQ(std::vector<unsigned char>(bytes.begin() + 68, bytes.end()),
            (std::vector<unsigned char>{0x01, 0x02, 0x03, 0x04}));
}

// Patterns chosen so that the swapped form (as it lies in the file) or the host form is a
// quiet or signalling NaN, an infinity or a denormal; any float round trip would change some.
TEST_F(PresetRead, FileValuesLoadBitForBitWithTheTagAsItStands) {
  const uint32_t values[9] = {0x0100c07fu, 0x7fa00001u, 0xffc00000u, 0x0000807fu, 0x00000001u,
                              0xc0a00000u, 0x7149f2cau, 0x3f800001u, 0x0100a07fu};
  writeBytes(folder.root / "odd.prg", presetBytes("Odd", 0x12345678, values));
  ASSERT_TRUE(store.loadPresetFile(7, (folder.path() + "odd.prg").c_str()));
  const PresetRecord& record = store.presetRecords[7];
  EXPECT_EQ(record.tag, 0x12345678);
  EXPECT_STREQ(record.name, "Odd");
  for (int i = 0; i < 9; ++i) EXPECT_EQ(bitsOf(record.values[i]), values[i]) << i;
}

TEST_F(PresetRead, NameWithoutNulIsCutTo31Characters) {
  std::vector<unsigned char> bytes = presetBytes("");
  std::memset(&bytes[4], 'A', 32);
  writeBytes(folder.root / "full.prg", bytes);
  ASSERT_TRUE(store.loadPresetFile(2, (folder.path() + "full.prg").c_str()));
  EXPECT_EQ(std::string(store.presetRecords[2].name), std::string(31, 'A'));
}

TEST_F(PresetRead, FileThatDoesNotQualifyLeavesTheRecordAlone) {
  writeBytes(folder.root / "short.prg", std::vector<unsigned char>(71, 1));
  writeBytes(folder.root / "x.PRG", presetBytes("Upper"));
  const std::string paths[] = {"short.prg", "x.PRG", "missing.prg", "noextension"};
  for (const std::string& name : paths) {
    EXPECT_FALSE(store.loadPresetFile(3, (folder.path() + name).c_str())) << name;
    EXPECT_STREQ(store.presetRecords[3].name, "canary") << name;
  }
  EXPECT_FALSE(store.loadPresetFile(kNumPresetRecords, (folder.path() + "short.prg").c_str()));
}

TEST_F(PresetRead, FolderSkipsWhatDoesNotQualifyAndKeepsIndicesDense) {
  writeBytes(folder.root / ".prg", presetBytes("dot only"));
  writeBytes(folder.root / ".hidden.prg", presetBytes("hidden"));
  writeBytes(folder.root / ".1a2b.tmp", presetBytes("temporary"));
  writeBytes(folder.root / "x.prg.bak", presetBytes("backup"));
  writeBytes(folder.root / "x.PRG", presetBytes("upper case"));
  std::vector<unsigned char> shorter = presetBytes("71 bytes");
  shorter.pop_back();
  writeBytes(folder.root / "short.prg", shorter);
  std::vector<unsigned char> longer = presetBytes("73 bytes");
  longer.push_back(0);
  writeBytes(folder.root / "long.prg", longer);
  fs::create_directory(folder.root / "folder.prg");
  writeBytes(folder.root / "x.y.prg", presetBytes("XY"));
  writeBytes(folder.root / "good.prg", presetBytes("Good", identity::kUniqueID));
  writeBytes(folder.root / "zero.prg", presetBytes("Zero tag", 0));

  EXPECT_EQ(store.loadPresetFolder(folder.path().c_str()), 5);
  EXPECT_EQ(namesOfRecords(2, 5), (std::set<std::string>{"XY", "Good", "Zero tag"}));
  EXPECT_STREQ(store.presetRecords[5].name, "canary");
}

TEST_F(PresetRead, FolderWithoutPresetsGivesZero) {
  EXPECT_EQ(store.loadPresetFolder(folder.path().c_str()), 0);
  writeBytes(folder.root / "notes.txt", presetBytes("text"));
  EXPECT_EQ(store.loadPresetFolder(folder.path().c_str()), 0);
  EXPECT_EQ(store.loadPresetFolder((folder.path() + "absent" + presetfs::pathSeparator()).c_str()), 0);
  EXPECT_STREQ(store.presetRecords[2].name, "canary");
}

TEST_F(PresetRead, MoreFilesThanRecordsFillRecord511AndNoFurther) {
  for (int i = 0; i < 520; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "p%03d", i);
    writeBytes(folder.root / (std::string(name) + ".prg"), presetBytes(name));
  }
  EXPECT_EQ(store.loadPresetFolder(folder.path().c_str()), kNumPresetRecords);
  const std::set<std::string> names = namesOfRecords(2, kNumPresetRecords);
  EXPECT_EQ(names.size(), 510u);  // every record holds a different file
  EXPECT_EQ(names.count("canary"), 0u);
  EXPECT_STREQ(store.presetRecords[0].name, "Untitled");
  EXPECT_STREQ(store.presetRecords[1].name, "Untitled");
}

}  // namespace
