// The built library, driven through its exported entry points exactly as a host drives it: the
// test links none of the effect's code into the calls it checks, so a wrong export, calling
// convention or record layout in the library shows up here and nowhere else.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "bindings/vst2/VstAbi.h"
#include "platform/DynamicLibrary.h"
#include "support/RecordingHost.h"

namespace {

using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

class EntryPointTest : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(library.open(VELTRAN_LIBRARY_FILE)) << library.error(); }

  EntryPoint entry(const char* name) { return reinterpret_cast<EntryPoint>(library.symbol(name)); }

  static VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                            void* ptr = nullptr, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
  }

  static std::string text(AEffect* effect, VstInt32 opcode) {
    // Wider than any answer, and pre-filled, so that a missing terminator shows.
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    buffer[sizeof buffer - 1] = 0;
    dispatch(effect, opcode, 0, 0, buffer);
    return buffer;
  }

  DynamicLibrary library;
};

TEST_F(EntryPointTest, BothNamesAreExported) {
  EXPECT_NE(entry("VSTPluginMain"), nullptr);
  EXPECT_NE(entry("main"), nullptr);
}

TEST_F(EntryPointTest, RecordDescribesTheEffect) {
  for (const char* name : {"VSTPluginMain", "main"}) {
    SCOPED_TRACE(name);
    EntryPoint create = entry(name);
    ASSERT_NE(create, nullptr);
    RecordingHost host;
    AEffect* effect = create(&RecordingHost::callback);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->magic, fourCharCode('V', 's', 't', 'P'));
    EXPECT_EQ(effect->uniqueID, fourCharCode('V', 'l', 't', 'r'));
    EXPECT_EQ(effect->numInputs, 2);
    EXPECT_EQ(effect->numOutputs, 2);
    EXPECT_EQ(effect->numParams, 9);
    EXPECT_EQ(effect->numPrograms, 1);
    // Replacing processing only; whether an editor is announced depends on the target's editor.
    EXPECT_EQ(effect->flags & ~effFlagsHasEditor, effFlagsCanReplacing);
    EXPECT_EQ(effect->version, 1);
    EXPECT_EQ(effect->initialDelay, 0);
    EXPECT_NE(effect->dispatcher, nullptr);
    EXPECT_NE(effect->setParameter, nullptr);
    EXPECT_NE(effect->getParameter, nullptr);
    EXPECT_NE(effect->processReplacing, nullptr);
    dispatch(effect, effClose);
  }
}

TEST_F(EntryPointTest, RefusesHostsThatDoNotAnswerTheVersion) {
  for (const char* name : {"VSTPluginMain", "main"}) {
    SCOPED_TRACE(name);
    RecordingHost host;
    host.versionAnswer = 0;
    EXPECT_EQ(entry(name)(&RecordingHost::callback), nullptr);
    EXPECT_EQ(entry(name)(nullptr), nullptr);
  }
}

TEST_F(EntryPointTest, ConstructionAsksTheVersionThenReportsEveryParameter) {
  RecordingHost host;
  AEffect* effect = entry("main")(&RecordingHost::callback);
  ASSERT_NE(effect, nullptr);
  ASSERT_FALSE(host.calls.empty());
  EXPECT_EQ(host.calls.front().opcode, audioMasterVersion);
  const std::vector<HostCall> automation = host.callsOf(audioMasterAutomate);
  ASSERT_EQ(automation.size(), 9u);
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(automation[i].index, i);
    // What the host was told is what the effect reports back (up to the curves' rounding).
    EXPECT_NEAR(automation[i].opt, effect->getParameter(effect, i), 1e-6) << i;
  }
  EXPECT_EQ(host.count(audioMasterUpdateDisplay), 1);
  dispatch(effect, effClose);
}

TEST_F(EntryPointTest, IdentityAnswers) {
  RecordingHost host;
  AEffect* effect = entry("VSTPluginMain")(&RecordingHost::callback);
  ASSERT_NE(effect, nullptr);
  EXPECT_EQ(text(effect, effGetEffectName), "Veltran");
  EXPECT_EQ(text(effect, effGetProductString), "Veltran");
  EXPECT_EQ(text(effect, effGetVendorString), "Halvo");
  EXPECT_EQ(dispatch(effect, effGetVendorVersion), 1000);
  EXPECT_EQ(dispatch(effect, effGetPlugCategory), 1);
  EXPECT_EQ(dispatch(effect, effGetTailSize), 1);
  EXPECT_EQ(dispatch(effect, effGetVstVersion), 2400);

  const struct {
    const char* text;
    VstIntPtr answer;
  } canDo[] = {
      {"receiveVstTimeInfo", 1}, {"plugAsChannelInsert", 1},  {"2in2out", 1}, {"1in2out", 1},
      {"sendVstEvents", -1},     {"receiveVstMidiEvent", -1}, {"bypass", -1}, {"2in4out", -1},
      {"unknownCapability", -1},
  };
  for (const auto& c : canDo) {
    std::string query = c.text;
    EXPECT_EQ(dispatch(effect, effCanDo, 0, 0, &query[0]), c.answer) << c.text;
  }
  dispatch(effect, effClose);
}

// Silence in gives finite silence out through the exported process pointer, with the host's
// usual call order around it.
TEST_F(EntryPointTest, ProcessesThroughTheRecord) {
  RecordingHost host;
  AEffect* effect = entry("main")(&RecordingHost::callback);
  ASSERT_NE(effect, nullptr);
  dispatch(effect, effOpen);
  dispatch(effect, effSetSampleRate, 0, 0, nullptr, 48000.0f);
  dispatch(effect, effSetBlockSize, 0, 256);
  dispatch(effect, effMainsChanged, 0, 1);
  float in[2][256] = {};
  float out[2][256];
  std::memset(out, 0x7f, sizeof out);  // a large finite pattern that process must overwrite
  float* inputs[2] = {in[0], in[1]};
  float* outputs[2] = {out[0], out[1]};
  for (int block = 0; block < 4; ++block) effect->processReplacing(effect, inputs, outputs, 256);
  dispatch(effect, effMainsChanged, 0, 0);
  dispatch(effect, effClose);
  int notSilent = 0;
  for (int c = 0; c < 2; ++c)
    for (int i = 0; i < 256; ++i) notSilent += out[c][i] != 0.0f;
  EXPECT_EQ(notSilent, 0) << "first output sample " << out[0][0];
}

// Instances are independent and effClose releases each one (the sanitizer build reports any
// leak at exit); the library unloads cleanly afterwards.
TEST_F(EntryPointTest, ManyInstancesOpenAndClose) {
  RecordingHost host;
  EntryPoint create = entry("VSTPluginMain");
  AEffect* effects[8];
  for (AEffect*& effect : effects) {
    effect = create(&RecordingHost::callback);
    ASSERT_NE(effect, nullptr);
    dispatch(effect, effOpen);
  }
  effects[0]->setParameter(effects[0], 2, 0.75f);
  EXPECT_EQ(effects[0]->getParameter(effects[0], 2), 0.75f);
  EXPECT_NE(effects[1]->getParameter(effects[1], 2), 0.75f);
  for (AEffect* effect : effects) dispatch(effect, effClose);
  for (int round = 0; round < 50; ++round) dispatch(create(&RecordingHost::callback), effClose);
  library.close();
  EXPECT_FALSE(library.isOpen());
}

}  // namespace
