// The built module through its exported functions, as a host drives it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "bindings/vst3/Utf16.h"
#include "bindings/vst3/Vst3Object.h"
#include "bindings/vst3/Vst3Processor.h"
#include "support/Vst3TestModule.h"

using namespace vst3;
using namespace vst3test;

namespace {

// Sessions store it: these four numbers never change.
constexpr char kClassIdText[] = "7F912BD94C054A7BBE2679A487465945";

using Vst3Module = ModuleTest;

TEST_F(Vst3Module, FactoryNamesTheMakerAndTheOneClass) {
  PFactoryInfo info{};
  ASSERT_EQ(factory->getFactoryInfo(&info), kResultOk);
  EXPECT_STREQ(info.vendor, "Halvo");
  EXPECT_STREQ(info.url, VELTRAN_SITE_URL);
  EXPECT_EQ(info.flags & PFactoryInfo::kUnicode, PFactoryInfo::kUnicode);

  ASSERT_EQ(factory->countClasses(), 1);
  PClassInfo first{};
  ASSERT_EQ(factory->getClassInfo(0, &first), kResultOk);
  EXPECT_TRUE(kClassId.matches(first.cid));
  EXPECT_STREQ(first.category, "Audio Module Class");
  EXPECT_STREQ(first.name, "Veltran");

  Vst3Ptr<IPluginFactory3> third = factory.query<IPluginFactory3>();
  ASSERT_TRUE(third);
  PClassInfo2 second{};
  ASSERT_EQ(third->getClassInfo2(0, &second), kResultOk);
  EXPECT_STREQ(second.subCategories, "Fx|Dynamics");
  EXPECT_STREQ(second.vendor, "Halvo");
  EXPECT_STREQ(second.version, VELTRAN_VERSION);
  PClassInfoW wide{};
  ASSERT_EQ(third->getClassInfoUnicode(0, &wide), kResultOk);
  EXPECT_TRUE(kClassId.matches(wide.cid));
  EXPECT_EQ(toUtf8(wide.name, PClassInfo::kNameSize), "Veltran");
  EXPECT_EQ(toUtf8(wide.version, PClassInfo2::kVersionSize), VELTRAN_VERSION);

  // Past the one class, and null records, are refused.
  EXPECT_NE(factory->getClassInfo(1, &first), kResultOk);
  EXPECT_NE(third->getClassInfo2(-1, &second), kResultOk);
  EXPECT_NE(third->getClassInfoUnicode(0, nullptr), kResultOk);
  EXPECT_NE(factory->getFactoryInfo(nullptr), kResultOk);
}

TEST_F(Vst3Module, ModuleInfoListsWhatTheFactoryAnswers) {
  std::ifstream file(VELTRAN_VST3_BUNDLE "/Contents/Resources/moduleinfo.json");
  ASSERT_TRUE(file.good());
  std::stringstream text;
  text << file.rdbuf();
  const std::string json = text.str();
  uint32 numbers[4];
  PClassInfo info{};
  ASSERT_EQ(factory->getClassInfo(0, &info), kResultOk);
  Uid::fromBytes(info.cid).toNumbers(numbers);
  char cid[33];
  std::snprintf(cid, sizeof cid, "%08X%08X%08X%08X", static_cast<unsigned>(numbers[0]),
                static_cast<unsigned>(numbers[1]), static_cast<unsigned>(numbers[2]),
                static_cast<unsigned>(numbers[3]));
  EXPECT_STREQ(cid, kClassIdText);
  for (const std::string& expected :
       {std::string("\"CID\": \"") + cid + "\"", std::string("\"Name\": \"Veltran\""),
        std::string("\"Vendor\": \"Halvo\""), std::string("\"Version\": \"" VELTRAN_VERSION "\""),
        std::string("\"URL\": \"" VELTRAN_SITE_URL "\""), std::string("\"Category\": \"Audio Module Class\""),
        std::string("\"Sub Categories\": [\"Fx\", \"Dynamics\"]")})
    EXPECT_NE(json.find(expected), std::string::npos) << expected << " not in\n" << json;
}

TEST_F(Vst3Module, TheClassMakesAComponent) {
  void* object = nullptr;
  ASSERT_EQ(factory->createInstance(kClassId.bytes, IComponent::iid.bytes, &object), kResultOk);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(static_cast<IComponent*>(object)->release(), 0u);
}

}  // namespace
