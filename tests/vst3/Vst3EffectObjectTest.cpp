// The VST3 effect object in this process, where what it shows its user lies beside the host's
// calls: the core's status text for the key as the host routes it or not, and a preset, read
// through the program store as the editor reads it, leaving the Key control as it stands.
#include <gtest/gtest.h>

#include <cstdio>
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
  tresult VST3_API beginEdit(ParamID id) override { return record(id); }
  tresult VST3_API performEdit(ParamID id, ParamValue) override { return record(id); }
  tresult VST3_API endEdit(ParamID id) override { return record(id); }
  tresult VST3_API restartComponent(int32) override { return kResultOk; }
  tresult record(ParamID id) {
    ids.push_back(id);
    return kResultOk;
  }
  std::vector<ParamID> ids;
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

TEST_F(Vst3EffectObject, APresetLeavesKeyAsItIs) {
  // A preset saved with Key at External, read back with Key at Internal, and the factory
  // program applied with Key at External: the nine values change, Key does not, and the host
  // hears of no edit of Key.
  presettest::ScratchFolder folder;
  Vst3Ptr<Handler> handler(new Handler);
  effect->setComponentHandler(handler.get());
  CVeltranProgramStore& store = effect->core().programStore();
  ASSERT_EQ(effect->setParamNormalized(2, 0.25), kResultOk);
  ASSERT_EQ(effect->setParamNormalized(kKey, 1.0), kResultOk);
  char path[256] = {};
  std::snprintf(path, sizeof path, "%skeyed", folder.path().c_str());
  ASSERT_TRUE(store.savePresetFile(path).saved());

  ASSERT_EQ(effect->setParamNormalized(2, 0.75), kResultOk);
  ASSERT_EQ(effect->setParamNormalized(kKey, 0.0), kResultOk);
  ASSERT_EQ(store.loadPresetFolder(folder.path().c_str()), 3);
  handler->ids.clear();
  store.selectPreset(2);
  EXPECT_FLOAT_EQ(static_cast<float>(effect->getParamNormalized(2)), 0.25f);
  EXPECT_EQ(effect->getParamNormalized(kKey), 0.0);

  ASSERT_EQ(effect->setParamNormalized(kKey, 1.0), kResultOk);
  store.loadFactoryProgram();
  EXPECT_EQ(effect->getParamNormalized(kKey), 1.0);
  EXPECT_FALSE(handler->ids.empty());
  for (ParamID id : handler->ids) EXPECT_NE(id, kKey);
}

}  // namespace
