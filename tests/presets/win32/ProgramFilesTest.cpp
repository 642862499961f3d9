// On Windows the preset folder lies below the registry's program-files folder: the 64-bit view
// for a 64-bit process; for a 32-bit process "Program Files (x86)" on 64-bit Windows.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "presets/PresetFolder.h"

namespace {

TEST(ProgramFiles, PresetFolderLiesBelowTheProgramFilesFolderOfTheProcessView) {
  char folder[256];
  ASSERT_TRUE(buildPresetFolder("Veltran", folder));
  BOOL wow64 = FALSE;
  IsWow64Process(GetCurrentProcess(), &wow64);
  const std::string root = wow64 ? "C:\\Program Files (x86)" : "C:\\Program Files";
  EXPECT_EQ(std::string(folder), root + "\\Halvo\\Plug-In Settings\\Veltran\\");
}

}  // namespace
