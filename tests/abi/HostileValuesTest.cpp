// No value or block a host can send leaves the effect broken, through the library's exported
// entry: each hostile position of each parameter, with the other parameters at their ends, then
// the defaults again and a suspend and resume, must leave the output what a fresh effect gives;
// positions outside 0..1 are heard as the nearest setting while they stand; a block with a
// buffer missing produces nothing and leaves no trace.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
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
  float get(int index) { return effect->getParameter(effect, index); }
  std::string display(int index) {
    char text[256] = "(untouched)";
    effect->dispatcher(effect, effGetParamDisplay, index, 0, text, 0.0f);
    return text;
  }
  void processRaw(float** ins, float** outs, int frames) {
    effect->processReplacing(effect, ins, outs, frames);
  }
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

/// The largest makeup, +20 dB; the compressor itself never adds gain.
constexpr float kLargestGain = 10.0f;

/// Whether every sample of out is finite and within the largest gain of the input sample it
/// came from (out holds the frames interleaved, as process gives them).
struct Bounded {
  int nonFinite = 0, louder = 0;
  Bounded(const std::vector<float>& left, const std::vector<float>& right, const std::vector<float>& out) {
    for (size_t i = 0; i < left.size(); ++i)
      for (int c = 0; c < 2; ++c) {
        const float x = out[2 * i + c], in = c == 0 ? left[i] : right[i];
        if (!std::isfinite(x))
          ++nonFinite;
        else if (std::fabs(x) > kLargestGain * std::fabs(in) * 1.000001f)
          ++louder;
      }
  }
};

/// A host bug or a preset file may give any finite position. While it stands, the output stays
/// finite and no louder than the input plus the largest makeup, every read-out stays finite, and
/// what the host reads back is what it set.
TEST_F(HostileValues, PositionsOutsideTheRangeAreHeardAsTheNearestSetting) {
  std::vector<float> sine(8192), noise(left.begin(), left.begin() + 8192);
  for (size_t i = 0; i < sine.size(); ++i) sine[i] = 0.7f * std::sin(2.0f * 3.14159265f * i / 48.0f);
  float loudest[kParameters];
  std::memcpy(loudest, kDefaults, sizeof loudest);
  loudest[2] = 0.5f;  // threshold -30 dB: the signal is compressed, so the ratio acts
  loudest[6] = 1.0f;  // makeup +20 dB: the largest gain the bound allows

  struct Tally {
    int cases = 0, nonFinite = 0, louder = 0, readouts = 0, readBack = 0;
  };
  auto check = [&](Tally& tally, const std::vector<std::pair<int, float>>& positions) {
    Instance effect(entry);
    effect.setAll(loudest);
    for (const auto& p : positions) effect.set(p.first, p.second);
    std::vector<float> out;
    effect.process(sine, noise, out);
    const Bounded bounded(sine, noise, out);
    tally.nonFinite += bounded.nonFinite > 0;
    tally.louder += bounded.louder > 0;
    bool readoutsFinite = true;
    for (int readout = 15; readout <= 17; ++readout)
      readoutsFinite = readoutsFinite && std::isfinite(effect.get(readout));
    tally.readouts += !readoutsFinite;
    // The continuous parameters read back the position itself, not the end it is heard as.
    for (const auto& p : positions) {
      const float tolerance = 1e-5f * std::fmax(1.0f, std::fabs(p.second));
      if (p.first >= 2 && p.first <= 6)
        tally.readBack += !(std::fabs(effect.get(p.first) - p.second) <= tolerance);
    }
    ++tally.cases;
  };
  Tally single, grid;
  for (int index = 1; index < kParameters; ++index)
    for (float x = -12.0f; x <= 12.0f; x += 0.25f) check(single, {{index, x}});
  for (float ratio = -12.0f; ratio <= 12.0f; ratio += 0.5f)
    for (float threshold = -12.0f; threshold <= 12.0f; threshold += 1.0f)
      check(grid, {{3, ratio}, {2, threshold}});
  for (const Tally* t : {&single, &grid}) {
    SCOPED_TRACE(t == &single ? "one parameter at a time" : "ratio and threshold together");
    EXPECT_EQ(t->nonFinite, 0) << "of " << t->cases << " cases had non-finite samples";
    EXPECT_EQ(t->louder, 0) << "of " << t->cases << " cases were louder than the input + 20 dB";
    EXPECT_EQ(t->readouts, 0) << "of " << t->cases << " cases had a non-finite meter read-out";
    EXPECT_EQ(t->readBack, 0) << "of " << t->cases << " cases read back another position";
  }
  EXPECT_EQ(single.cases, 8 * 97);
  EXPECT_EQ(grid.cases, 49 * 25);
}

/// What the host reads back and is shown of a position outside 0..1, and which positions the
/// effect refuses (the previous one stays).
TEST_F(HostileValues, PositionsOutsideTheRangeReadBackAndShowAsSet) {
  const float inf = std::numeric_limits<float>::infinity();
  const struct {
    int index;
    float position, readBack;
    const char* display;
  } cases[] = {
      {1, 3.0f, 3.0f, "On"},
      {2, -1.0f, -1.0f, "-60.00"},
      {3, -2.0f, -2.0f, "-19.0:1"},
      {3, 1e30f, 1e30f, "999999984824320"},  // cut to the display's 16 bytes
      {4, 2.0f, 2.0f, "999999.7"},
      {5, -1.0f, -1.0f, "0.5"},
      {6, 10.0f, 10.0f, "380.00"},
      {7, -2.0f, -2.0f, "Off"},
      {8, 1.5f, 1.5f, "(untouched)"},  // Meter Mode 4: no such choice
      // Refused: the defaults stay.
      {2, inf, 0.0f, "0.00"},
      {3, std::nanf(""), 0.1f, "2.0:1"},
      {4, 1e30f, 0.5663233f, "50.0"},  // 1000^1e30 ms is no finite attack
      {6, -inf, 0.5f, "0.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "parameter " << c.index << " at " << c.position);
    Instance effect(entry);
    effect.set(c.index, c.position);
    EXPECT_FLOAT_EQ(effect.get(c.index), c.readBack);
    EXPECT_EQ(effect.display(c.index), c.display);
  }
}

/// Some hosts process while they set up, with buffers still missing. Such a block clears the
/// outputs it has and changes nothing: the next whole block sounds as though it never came.
TEST_F(HostileValues, ABlockWithABufferMissingProducesNothingAndLeavesNoTrace) {
  const struct {
    const char* what;
    bool inputArray, outputArray;
    bool channels[4];  // left in, right in, left out, right out
  } cases[] = {
      {"no input array", false, true, {true, true, true, true}},
      {"no output array", true, false, {true, true, true, true}},
      {"no arrays", false, false, {true, true, true, true}},
      {"null channel pointers", true, true, {false, false, false, false}},
      {"outputs only", true, true, {false, false, true, true}},
      {"inputs only", true, true, {true, true, false, false}},
      {"right channel only", true, true, {false, true, false, true}},
      {"left input missing", true, true, {false, true, true, true}},
      {"right output missing", true, true, {true, true, true, false}},
  };
  const int frames = 512;
  const float* signal[2] = {left.data(), right.data()};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Instance reference(entry), effect(entry);
    for (Instance* e : {&reference, &effect}) {
      e->set(2, 0.5f);  // -30 dB: the signal is compressed, so the engine's state shows
      e->set(3, 0.6f);
    }
    std::vector<float> l(frames), r(frames), refL(frames), refR(frames);
    for (int block = 0; block < 8; ++block) {
      float* ins[2] = {const_cast<float*>(signal[0] + block * frames),
                       const_cast<float*>(signal[1] + block * frames)};
      if (block == 4) {
        std::vector<float> bufferL(frames, 7.0f), bufferR(frames, 7.0f);
        float* badIns[2] = {c.channels[0] ? ins[0] : nullptr, c.channels[1] ? ins[1] : nullptr};
        float* badOuts[2] = {c.channels[2] ? bufferL.data() : nullptr,
                             c.channels[3] ? bufferR.data() : nullptr};
        effect.processRaw(c.inputArray ? badIns : nullptr, c.outputArray ? badOuts : nullptr, frames);
        const std::vector<float> silence(frames, 0.0f);
        if (c.outputArray && c.channels[2]) {
          EXPECT_EQ(bufferL, silence);
        }
        if (c.outputArray && c.channels[3]) {
          EXPECT_EQ(bufferR, silence);
        }
        for (int readout = 15; readout <= 17; ++readout)
          EXPECT_EQ(effect.get(readout), reference.get(readout));
      }
      float* outs[2] = {l.data(), r.data()};
      float* refOuts[2] = {refL.data(), refR.data()};
      effect.processRaw(ins, outs, frames);
      reference.processRaw(ins, refOuts, frames);
      ASSERT_EQ(std::memcmp(l.data(), refL.data(), frames * sizeof(float)), 0) << "block " << block;
      ASSERT_EQ(std::memcmp(r.data(), refR.data(), frames * sizeof(float)), 0) << "block " << block;
    }
  }
}

}  // namespace
