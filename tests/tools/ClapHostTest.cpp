// The CLAP side of the tool's host, driven against the stand-in modules of ClapFixturePlugin.cpp:
// what reaches the plug-in, on which thread, and how a module that will not load is refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/DynamicLibrary.h"
#include "tools/HostedClapPlugin.h"

namespace {

// The fixture's record, as ClapFixturePlugin.cpp lays it out.
struct FixtureRecord {
  int processCalls;
  int eventsInProcess;
  uint32_t lastEventTime;
  double lastEventValue;
  int flushes;
  int eventsInFlush;
  int threadRuleBroken;
  int otherThreadOwned;
  int noThreadCheck;
};

std::string fixturePath(int kind) {
  return std::string(VSTHOST_CLAP_FIXTURES) + "/clap_fixture_" + std::to_string(kind) + ".clap";
}

constexpr int kGain = 0, kSteps = 1;
constexpr int kFrames = 64;

// The gain fixture loaded, with its record open beside it, and one stereo block to run.
class ClapHostTest : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(plugin.load(fixturePath(1), error)) << error;
    ASSERT_TRUE(module.open(fixturePath(1))) << module.error();
    record = static_cast<const FixtureRecord*>(module.symbol("fixture_record"));
    ASSERT_NE(record, nullptr);
    for (int c = 0; c < 2; ++c) {
      in[c].assign(kFrames, 0.0f);
      out[c].assign(kFrames, 0.0f);
      for (int f = 0; f < kFrames; ++f)
        in[c][f] = 0.25f * static_cast<float>(f + 1) * (c == 0 ? 1.0f : -1.0f);
      inPointers[c] = in[c].data();
      outPointers[c] = out[c].data();
    }
    plugin.configure(48000.0, kFrames);
  }

  // One block; true when every output sample is the input's times gain.
  bool blockHasGain(float gain) {
    plugin.process(inPointers, outPointers, kFrames);
    for (int c = 0; c < 2; ++c)
      for (int f = 0; f < kFrames; ++f)
        if (out[c][f] != in[c][f] * gain) return false;
    return true;
  }

  HostedClapPlugin plugin;
  DynamicLibrary module;
  const FixtureRecord* record = nullptr;
  std::vector<float> in[2], out[2];
  float* inPointers[2];
  float* outPointers[2];
};

TEST_F(ClapHostTest, ReadsTheDescriptorPortsAndParameters) {
  EXPECT_EQ(plugin.identifier(), "CLAP id com.halvo.test.gain");
  EXPECT_EQ(plugin.effectName(), "Fixture Gain");
  EXPECT_EQ(plugin.numInputs(), 2);
  EXPECT_EQ(plugin.numOutputs(), 2);
  ASSERT_EQ(plugin.numParams(), 2);
  EXPECT_EQ(plugin.parameterName(kGain), "Gain");
  EXPECT_EQ(plugin.parameterDisplay(kGain), "x1.000");
  EXPECT_FLOAT_EQ(plugin.getParameter(kGain), 0.5f);  // 1 of 0..2
}

TEST_F(ClapHostTest, AChangeWhileProcessingGoesWithTheNextBlockFromItsFirstFrame) {
  plugin.resume();
  EXPECT_TRUE(blockHasGain(1.0f));
  plugin.setParameter(kGain, 0.25f);                   // plain 0.5
  EXPECT_FLOAT_EQ(plugin.getParameter(kGain), 0.25f);  // the host's value until the plug-in has it
  EXPECT_EQ(record->eventsInProcess, 0);
  EXPECT_TRUE(blockHasGain(0.5f));
  EXPECT_EQ(record->eventsInProcess, 1);
  EXPECT_EQ(record->lastEventTime, 0u);
  EXPECT_EQ(record->lastEventValue, 0.5);
  EXPECT_TRUE(blockHasGain(0.5f));
  EXPECT_EQ(record->eventsInProcess, 1) << "an event given twice";
  EXPECT_EQ(record->flushes, 0);
  plugin.suspend();
}

TEST_F(ClapHostTest, AChangeWhileSuspendedIsFlushedAtOnce) {
  plugin.setPlainValue(kGain, 1.5);
  EXPECT_EQ(record->flushes, 1);
  EXPECT_EQ(record->eventsInFlush, 1);
  EXPECT_EQ(plugin.parameterDisplay(kGain), "x1.500");
  plugin.resume();
  EXPECT_TRUE(blockHasGain(1.5f));
  EXPECT_EQ(record->eventsInProcess, 0);
  plugin.suspend();
}

TEST_F(ClapHostTest, NormalisedValuesMapAcrossTheRangeAndOntoSteps) {
  struct Case {
    int index;
    float normalised;
    double plain;
  };
  const Case cases[] = {{kGain, 0.0f, 0.0},  {kGain, 1.0f, 2.0},  {kGain, 0.75f, 1.5}, {kSteps, 0.0f, 0.0},
                        {kSteps, 0.2f, 1.0}, {kSteps, 0.5f, 2.0}, {kSteps, 1.0f, 3.0}};
  for (const Case& c : cases) {
    plugin.setParameter(c.index, c.normalised);
    EXPECT_EQ(plugin.plainValue(c.index), c.plain) << "#" << c.index << " at " << c.normalised;
  }
  double min = 0.0, max = 0.0;
  ASSERT_TRUE(plugin.plainRange(kSteps, min, max));
  EXPECT_EQ(min, 0.0);
  EXPECT_EQ(max, 3.0);
  plugin.setPlainValue(kGain, 9.0);
  EXPECT_EQ(plugin.plainValue(kGain), 2.0) << "a plain value past the range is clamped";
}

// The fixture asks thread-check in every main and audio thread call, and from a thread of its own.
TEST_F(ClapHostTest, ThreadCheckOwnsTheHostThreadOnly) {
  plugin.setParameter(kGain, 0.5f);
  plugin.resume();
  plugin.process(inPointers, outPointers, kFrames);
  plugin.suspend();
  EXPECT_EQ(record->noThreadCheck, 0);
  EXPECT_EQ(record->threadRuleBroken, 0);
  EXPECT_EQ(record->otherThreadOwned, 0);
}

TEST(ClapHostLoad, RefusesModulesThatCannotBeHosted) {
  struct Case {
    int kind;
    const char* message;
  };
  const Case cases[] = {
      {2, "exports no clap_entry"},
      {3, "refused to initialise"},
      {4, "no plug-in in it"},
      {5, "failed to initialise"},
  };
  for (const Case& c : cases) {
    HostedClapPlugin plugin;
    std::string error;
    EXPECT_FALSE(plugin.load(fixturePath(c.kind), error)) << "kind " << c.kind;
    EXPECT_NE(error.find(c.message), std::string::npos) << "kind " << c.kind << ": " << error;
  }
}

TEST(ClapHostLoad, TheFormatFollowsTheFileName) {
  EXPECT_EQ(HostedPlugin::formatOf("a/b/ZamCompX2.clap"), HostedPlugin::Format::Clap);
  EXPECT_EQ(HostedPlugin::formatOf("C:\\CLAP\\Veltran.CLAP"), HostedPlugin::Format::Clap);
  EXPECT_EQ(HostedPlugin::formatOf("Veltran.so"), HostedPlugin::Format::Vst2);
  EXPECT_EQ(HostedPlugin::formatOf("Veltran.clap.dll"), HostedPlugin::Format::Vst2);
  EXPECT_EQ(HostedPlugin::formatOf("clap"), HostedPlugin::Format::Vst2);
}

}  // namespace
