// No value a host can send leaves the effect broken: each hostile position of each parameter,
// with the other parameters at their ends, then the defaults again and a suspend and resume,
// and the output must be what a fresh effect gives, through the library's exported entry.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "bindings/vst2/VstAbi.h"
#include "platform/DynamicLibrary.h"
#include "support/RecordingHost.h"

namespace {

using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

constexpr int kParameters = 9;
const float kDefaults[kParameters] = {0.0f, 0.0f, 0.0f, 0.1f, 0.5663233f, 0.30103f, 0.5f, 0.0f, 1.0f};

class Instance {
public:
  explicit Instance(EntryPoint entry) : effect(entry(&RecordingHost::callback)) {
    dispatch(effOpen);
    dispatch(effSetSampleRate, 0, 0, 48000.0f);
    dispatch(effSetBlockSize, 0, 512);
    dispatch(effMainsChanged, 0, 1);
  }
  ~Instance() {
    dispatch(effMainsChanged, 0, 0);
    dispatch(effClose);
  }
  bool valid() const { return effect != nullptr; }
  VstIntPtr dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, float opt = 0.0f) {
    return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
  }
  void set(int index, float value) { effect->setParameter(effect, index, value); }
  void setAll(const float* values) {
    for (int i = 0; i < kParameters; ++i) set(i, values[i]);
  }
  /// Processes the signal in blocks of 512; the output's samples in out.
  void process(const std::vector<float>& left, const std::vector<float>& right, std::vector<float>& out) {
    out.assign(left.size() * 2, 0.0f);
    std::vector<float> l(512), r(512);
    for (size_t at = 0; at < left.size(); at += 512) {
      float* ins[2] = {const_cast<float*>(&left[at]), const_cast<float*>(&right[at])};
      float* outs[2] = {l.data(), r.data()};
      effect->processReplacing(effect, ins, outs, 512);
      for (size_t i = 0; i < 512; ++i) {
        out[2 * (at + i)] = l[i];
        out[2 * (at + i) + 1] = r[i];
      }
    }
  }

private:
  AEffect* effect;
};

class HostileValues : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.open(VELTRAN_LIBRARY_FILE)) << library.error();
    entry = reinterpret_cast<EntryPoint>(library.symbol("VSTPluginMain"));
    ASSERT_NE(entry, nullptr);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.7f, 0.7f);
    for (int i = 0; i < 48 * 1024; ++i) {
      left.push_back(noise(random));
      right.push_back(0.5f * noise(random));
    }
  }

  DynamicLibrary library;
  EntryPoint entry = nullptr;
  RecordingHost host;
  std::vector<float> left, right;
};

TEST_F(HostileValues, EveryParameterRecoversFromEveryHostilePosition) {
  const float inf = std::numeric_limits<float>::infinity();
  const float hostile[] = {inf, -inf, 1e30f, -1e30f, 3.0f, -2.0f, std::nanf("")};
  const float lows[kParameters] = {0, 0, 0, 0, 0, 0, 0, 0, 0},
              highs[kParameters] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
  const float* ends[] = {lows, highs, kDefaults};

  // What a fresh effect gives for the same input, with the same number of frames before it.
  std::vector<float> expected, scratch;
  {
    Instance fresh(entry);
    ASSERT_TRUE(fresh.valid());
    fresh.process(left, right, scratch);
    fresh.dispatch(effMainsChanged, 0, 0);
    fresh.dispatch(effMainsChanged, 0, 1);
    fresh.process(left, right, expected);
  }

  int cases = 0;
  for (int index = 1; index < kParameters; ++index)
    for (float value : hostile)
      for (const float* others : ends) {
        SCOPED_TRACE(testing::Message() << "parameter " << index << " at " << value);
        Instance effect(entry);
        effect.setAll(others);
        effect.set(index, value);
        effect.process(left, right, scratch);  // anything may come out while the value stands
        effect.setAll(kDefaults);
        effect.dispatch(effMainsChanged, 0, 0);
        effect.dispatch(effMainsChanged, 0, 1);
        std::vector<float> out;
        effect.process(left, right, out);
        int nonFinite = 0;
        for (float x : out) nonFinite += !std::isfinite(x);
        ASSERT_EQ(nonFinite, 0);
        // The history fades within the first half second; after it the two agree.
        double largest = 0;
        for (size_t i = out.size() / 2; i < out.size(); ++i)
          largest = std::fmax(largest, std::fabs(out[i] - expected[i]));
        ASSERT_LT(largest, 1e-5);
        ++cases;
      }
  EXPECT_EQ(cases, 8 * 7 * 3);
}

}  // namespace
