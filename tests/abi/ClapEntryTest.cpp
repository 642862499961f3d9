// The CLAP module as a host meets it: the exported entry, the factory it hands out and the one
// descriptor in it, read through the module file (under wine in the Windows builds).
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "bindings/clap/ClapAbi.h"
#include "parameters/EffectIdentity.h"
#include "platform/DynamicLibrary.h"

namespace {

class ClapEntryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.open(VELTRAN_CLAP_FILE)) << library.error();
    entry = static_cast<const clap::PluginEntry*>(library.symbol(clap::kEntrySymbol));
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->init(VELTRAN_CLAP_FILE));
    factory = static_cast<const clap::PluginFactory*>(entry->get_factory(clap::kPluginFactoryId));
    ASSERT_NE(factory, nullptr);
  }
  void TearDown() override {
    if (entry != nullptr) entry->deinit();
  }

  DynamicLibrary library;
  const clap::PluginEntry* entry = nullptr;
  const clap::PluginFactory* factory = nullptr;
};

TEST_F(ClapEntryTest, TheEntryIsOfThisVersionAndOffersOnlyThePluginFactory) {
  EXPECT_EQ(entry->clap_version.major, clap::kVersion.major);
  EXPECT_EQ(entry->clap_version.minor, clap::kVersion.minor);
  EXPECT_EQ(entry->get_factory("clap.preset-discovery-factory"), nullptr);
  EXPECT_EQ(entry->get_factory(""), nullptr);
}

TEST_F(ClapEntryTest, TheFactoryDescribesVeltranByTheIdentity) {
  ASSERT_EQ(factory->get_plugin_count(factory), 1u);
  EXPECT_EQ(factory->get_plugin_descriptor(factory, 1), nullptr);
  const clap::PluginDescriptor* descriptor = factory->get_plugin_descriptor(factory, 0);
  ASSERT_NE(descriptor, nullptr);
  EXPECT_STREQ(descriptor->id, "com.halvo.veltran");  // fixed for ever: sessions refer to it
  EXPECT_STREQ(descriptor->name, "Veltran");
  EXPECT_STREQ(descriptor->vendor, "Halvo");
  EXPECT_STREQ(descriptor->url, VELTRAN_SITE_URL);
  EXPECT_STREQ(descriptor->version, identity::kVersionText);
  std::set<std::string> features;
  for (const char* const* feature = descriptor->features; *feature != nullptr; ++feature)
    features.insert(*feature);
  EXPECT_EQ(features, (std::set<std::string>{"audio-effect", "compressor", "stereo"}));
}

TEST_F(ClapEntryTest, AnUnknownIdOrAnIncompatibleHostCreatesNothing) {
  clap::Host host{};
  host.clap_version = clap::kVersion;
  EXPECT_EQ(factory->create_plugin(factory, &host, "com.halvo.other"), nullptr);
  host.clap_version = {0, 9, 0};
  EXPECT_EQ(factory->create_plugin(factory, &host, "com.halvo.veltran"), nullptr);
}

}  // namespace
