// The preset folder as each platform builds it.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "PresetTestFiles.h"
#include "presets/PresetFolder.h"

namespace {

using namespace presettest;

TEST(PresetFolder, EndsWithTheThreeLevelsAndExists) {
  char folder[256];
  ASSERT_TRUE(buildPresetFolder("Veltran", folder));
  const char s = presetfs::pathSeparator();
  const std::string tail = std::string(1, s) + "Halvo" + s + "Plug-In Settings" + s + "Veltran" + s;
  const std::string path(folder);
  ASSERT_GT(path.size(), tail.size());
  EXPECT_EQ(path.substr(path.size() - tail.size()), tail);
  EXPECT_TRUE(fs::is_directory(path));

  char again[256];
  ASSERT_TRUE(buildPresetFolder("Veltran", again));
  EXPECT_STREQ(again, folder);
}

}  // namespace
