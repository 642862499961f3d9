// The VST3 effect object in this process, where what it shows its user lies beside the host's
// calls: the core's status text for the key as the host routes it or not, the editor's key switch
// reaching the host as id 9, and a preset, read through the program store as the editor reads
// it, leaving the Key control as it stands.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"
#include "formats/vst3/CVeltranVST3Effect.h"
#include "presets/CVeltranProgramStore.h"
#include "presets/PresetTestFiles.h"

using namespace vst3;

namespace {

constexpr ParamID kKey = 9;

class Handler : public Vst3Object<IComponentHandler> {
public:
  tresult VST3_API beginEdit(ParamID id) override { return record('b', id); }
  tresult VST3_API performEdit(ParamID id, ParamValue value) override { return record('p', id, value); }
  tresult VST3_API endEdit(ParamID id) override { return record('e', id); }
  tresult VST3_API restartComponent(int32) override { return kResultOk; }
  tresult record(char kind, ParamID id, ParamValue value = -1) {
    ids.push_back(id);
    calls += kind + std::to_string(id) + (value >= 0 ? "=" + std::to_string(value) : "") + " ";
    return kResultOk;
  }
  std::vector<ParamID> ids;
  std::string calls;
};

class Vst3EffectObject : public ::testing::Test {
protected:
  void SetUp() override {
    effect = new CVeltranVST3Effect;
    effect->initialize(nullptr);
  }
  void TearDown() override {
    effect->setComponentHandler(nullptr);
    effect->terminate();
    effect->release();
  }

  void start() {
    ProcessSetup setup{kRealtime, kSample32, 256, 48000};
    ASSERT_EQ(effect->setupProcessing(setup), kResultOk);
    ASSERT_EQ(effect->setActive(1), kResultOk);
    ASSERT_EQ(effect->setProcessing(1), kResultOk);
  }

  /// One block of a quiet signal, with the key's bus after the main one when key is true.
  void block(bool key) {
    std::vector<float> in(256, 0.01f), keyIn(256, 0.5f), l(256), r(256);
    float* ins[2] = {in.data(), in.data()};
    float* keys[2] = {keyIn.data(), keyIn.data()};
    float* outs[2] = {l.data(), r.data()};
    AudioBusBuffers inputs[2] = {}, output{};
    inputs[0].numChannels = inputs[1].numChannels = output.numChannels = 2;
    inputs[0].channelBuffers32 = ins;
    inputs[1].channelBuffers32 = keys;
    output.channelBuffers32 = outs;
    ProcessData data{};
    data.symbolicSampleSize = kSample32;
    data.numSamples = 256;
    data.numInputs = key ? 2 : 1;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = &output;
    ASSERT_EQ(effect->process(data), kResultOk);
  }

  std::string status() {
    char text[256] = "unwritten";
    effect->core().getKeyStatusText(text);
    return text;
  }

  CVeltranVST3Effect* effect = nullptr;
};

TEST_F(Vst3EffectObject, TheKeysStatusTextSaysWhetherTheHostRoutesOne) {
  ASSERT_EQ(effect->setParamNormalized(kKey, 1.0), kResultOk);
  effect->activateBus(kAudio, kInput, 1, 1);
  start();
  block(false);
  EXPECT_EQ(status(), "Key : External (no signal routed)");
  block(true);
  EXPECT_EQ(status(), "Key : External");
  // Off again: what the host passes is no key.
  effect->setProcessing(0);
  effect->setActive(0);
  effect->activateBus(kAudio, kInput, 1, 0);
  start();
  block(true);
  EXPECT_EQ(status(), "Key : External (no signal routed)");
  effect->setProcessing(0);
  ASSERT_EQ(effect->setParamNormalized(kKey, 0.0), kResultOk);
  EXPECT_EQ(status(), "Key : Internal");
}

TEST_F(Vst3EffectObject, TheEditorsKeySwitchReachesTheHostAsId9) {
  // What the editor calls on its effect for a click on the key switch: a gesture of its own,
  // and a change alone (which gets a gesture of the format's).
  Vst3Ptr<Handler> handler(new Handler);
  effect->setComponentHandler(handler.get());
  CVeltranEffect& core = effect->core();
  core.beginParameterEdit(kKeyControlIndex);
  core.automateParameter(kKeyControlIndex, 1.0f);
  core.endParameterEdit(kKeyControlIndex);
  EXPECT_EQ(handler->calls, "b9 p9=1.000000 e9 ");
  EXPECT_EQ(effect->getParamNormalized(kKey), 1.0);
  handler->calls.clear();
  core.automateParameter(kKeyControlIndex, 0.2f);
  EXPECT_EQ(handler->calls, "b9 p9=0.000000 e9 ");
  EXPECT_EQ(effect->getParamNormalized(kKey), 0.0);
}

TEST_F(Vst3EffectObject, APresetLeavesKeyAsItIs) {
  // A preset file read from the preset folder and selected, as the editor's menu does, with Key
  // at Internal and at External, and the factory program applied: the nine values change, Key
  // does not, and the host hears of no edit of Key. The folder is the scratch folder's on POSIX
  // (through XDG_DATA_HOME); under Windows the system's, the file removed afterwards.
  presettest::ScratchFolder scratch;
#if !defined(_WIN32)
  setenv("XDG_DATA_HOME", scratch.root.string().c_str(), 1);
#endif
  CVeltranProgramStore& store = effect->core().programStore();
  store.reloadPresetFolder();
  const std::string folder = store.getPresetFolder();
  ASSERT_FALSE(folder.empty());
  const float values[9] = {0, 0, 0.25f, 0.5f, 0.5f, 0.5f, 0.5f, 1, 0.5f};
  uint32_t bits[9];
  for (int i = 0; i < 9; ++i) bits[i] = presettest::bitsOf(values[i]);
  const std::string file = folder + "vst3 key test.prg";
  presettest::writeBytes(file, presettest::presetBytes("vst3 key test", 0, bits));
  const int count = store.reloadPresetFolder();
  std::remove(file.c_str());
  int preset = -1;
  for (int i = 2; i < count; ++i) {
    char name[32] = {};
    if (store.getPresetNameIndexed(i, name) && std::string(name) == "vst3 key test") preset = i;
  }
  ASSERT_GE(preset, 2) << "the preset was not read from " << folder;

  Vst3Ptr<Handler> handler(new Handler);
  effect->setComponentHandler(handler.get());
  for (double key : {0.0, 1.0}) {
    ASSERT_EQ(effect->setParamNormalized(2, 0.75), kResultOk);
    ASSERT_EQ(effect->setParamNormalized(kKey, key), kResultOk);
    handler->ids.clear();
    store.selectPreset(preset);
    EXPECT_FLOAT_EQ(static_cast<float>(effect->getParamNormalized(2)), 0.25f);
    EXPECT_EQ(effect->getParamNormalized(kKey), key);
    EXPECT_FALSE(handler->ids.empty());
    store.loadFactoryProgram();
    EXPECT_NE(effect->getParamNormalized(2), 0.25);
    EXPECT_EQ(effect->getParamNormalized(kKey), key);
    for (ParamID id : handler->ids) EXPECT_NE(id, kKey);
  }
}

}  // namespace
