// On POSIX the preset folder lives in the per-user data folder. Every test of this executable
// runs against a private $XDG_DATA_HOME, so no test touches the user's own presets.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "PresetTestFiles.h"
#include "presets/PresetFolder.h"

namespace {

using namespace presettest;

class PrivateDataHome : public ::testing::Environment {
public:
  void SetUp() override {
    scratch = new ScratchFolder;
    setenv("XDG_DATA_HOME", (scratch->root / "data").c_str(), 1);
  }
  void TearDown() override { delete scratch; }

  static inline ScratchFolder* scratch = nullptr;
};

::testing::Environment* const dataHome = ::testing::AddGlobalTestEnvironment(new PrivateDataHome);

/// Sets the data-folder variables for one test and puts the private ones back afterwards.
class DataHome : public ::testing::Test {
protected:
  void SetUp() override { saved = {std::getenv("XDG_DATA_HOME"), std::getenv("HOME")}; }
  void TearDown() override {
    setenv("XDG_DATA_HOME", saved[0].c_str(), 1);
    setenv("HOME", saved[1].c_str(), 1);
  }
  std::string built() {
    char folder[256] = "untouched";
    return buildPresetFolder("Veltran", folder) ? folder : "false:" + std::string(folder);
  }

  std::vector<std::string> saved;
  ScratchFolder scratch;
};

TEST_F(DataHome, ChainIsCreatedFromTheTopDown) {
  const fs::path root = scratch.root / "new" / "data";
  setenv("XDG_DATA_HOME", (root.string() + "/").c_str(), 1);
  EXPECT_EQ(built(), root.string() + "/Halvo/Plug-In Settings/Veltran/");
  EXPECT_TRUE(fs::is_directory(root / "Halvo" / "Plug-In Settings" / "Veltran"));
}

TEST_F(DataHome, HomeStandsInWhenTheDataFolderIsUnsetOrRelative) {
  setenv("HOME", scratch.root.c_str(), 1);
  const std::string expected = scratch.root.string() + "/.local/share/Halvo/Plug-In Settings/Veltran/";
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(built(), expected);
  setenv("XDG_DATA_HOME", "relative/data", 1);
  EXPECT_EQ(built(), expected);
}

TEST_F(DataHome, UnusableFolderGivesFalseAndLeavesTheBufferAlone) {
  writeBytes(scratch.root / "file", {1});
  setenv("XDG_DATA_HOME", (scratch.root / "file" / "data").c_str(), 1);
  EXPECT_EQ(built(), "false:untouched");
  setenv("XDG_DATA_HOME", scratch.root.c_str(), 1);
  writeBytes(scratch.root / "Halvo", {1});  // a file where the maker's folder belongs
  EXPECT_EQ(built(), "false:untouched");
  // The reason and the level that could not be had.
  char folder[256], where[256];
  presetfs::FileResult why;
  EXPECT_FALSE(buildPresetFolder("Veltran", folder, &why, where));
  EXPECT_NE(why.error, presetfs::FileError::none);
  EXPECT_EQ(std::string(where), scratch.root.string() + "/Halvo");
  setenv("XDG_DATA_HOME", (scratch.root.string() + "/" + std::string(220, 'd')).c_str(), 1);
  EXPECT_EQ(built(), "false:untouched");  // the path would pass 255 characters
  // A data folder that fits, with no room left for the levels below it.
  setenv("XDG_DATA_HOME",
         (scratch.root.string() + "/" + std::string(250 - scratch.root.string().size(), 'd')).c_str(), 1);
  EXPECT_FALSE(buildPresetFolder("Veltran", folder, &why, where));
  EXPECT_EQ(why.error, presetfs::FileError::pathTooLong);
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(built(), "false:untouched");
}

}  // namespace
