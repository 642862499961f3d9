// The VST3 effect through the module's exported factory, as a host drives it: its faces and call
// orders, the parameters and their texts, audio beside the VST 2.4 library at several rates and
// block plans, automation inside blocks (hostile values too), and the state record; on Windows the
// editor's view in a window of the test's at the host's content scale (on Linux: Vst3ViewX11Test).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bindings/vst3/Utf16.h"
#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"
#include "bindings/vst3/Vst3View.h"
#include "lv2/VSTInstance.h"
#include "support/Vst3TestModule.h"

#if defined(_WIN32)
#include <windows.h>

#include <filesystem>
#endif

using namespace vst3;
using namespace vst3test;

namespace {

// The host's side of the process call and of state, kept as small as the tests need.
class Queue : public Vst3Object<IParamValueQueue> {
public:
  explicit Queue(ParamID id) : id(id) {}
  ParamID VST3_API getParameterId() override { return id; }
  int32 VST3_API getPointCount() override { return static_cast<int32>(points.size()); }
  tresult VST3_API getPoint(int32 index, int32& offset, ParamValue& value) override {
    if (index < 0 || index >= getPointCount()) return kInvalidArgument;
    offset = points[index].first;
    value = points[index].second;
    return kResultOk;
  }
  tresult VST3_API addPoint(int32 offset, ParamValue value, int32& index) override {
    index = getPointCount();
    points.emplace_back(offset, value);
    return kResultOk;
  }
  ParamID id;
  std::vector<std::pair<int32, ParamValue>> points;
};

class Changes : public Vst3Object<IParameterChanges> {
public:
  ~Changes() override { clear(); }
  int32 VST3_API getParameterCount() override { return static_cast<int32>(queues.size()); }
  IParamValueQueue* VST3_API getParameterData(int32 index) override {
    return index >= 0 && index < getParameterCount() ? queues[index] : nullptr;
  }
  IParamValueQueue* VST3_API addParameterData(const ParamID& id, int32& index) override {
    for (index = 0; index < getParameterCount(); ++index)
      if (queues[index]->id == id) return queues[index];
    queues.push_back(new Queue(id));
    return queues.back();
  }
  void add(ParamID id, int32 offset, ParamValue value) {
    int32 ignored = 0;
    addParameterData(id, ignored)->addPoint(offset, value, ignored);
  }
  void clear() {
    for (Queue* q : queues) q->release();
    queues.clear();
  }
  std::vector<Queue*> queues;
};

class Stream : public Vst3Object<IBStream> {
public:
  tresult VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) override {
    const int32 n = std::min<int32>(numBytes, static_cast<int32>(bytes.size() - position));
    std::memcpy(buffer, bytes.data() + position, n);
    position += n;
    if (numBytesRead) *numBytesRead = n;
    return kResultOk;
  }
  tresult VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override {
    const char* in = static_cast<const char*>(buffer);
    bytes.insert(bytes.end(), in, in + numBytes);
    if (numBytesWritten) *numBytesWritten = numBytes;
    return kResultOk;
  }
  tresult VST3_API seek(int64 pos, int32, int64* result) override {
    position = static_cast<size_t>(pos);
    if (result) *result = pos;
    return kResultOk;
  }
  tresult VST3_API tell(int64* pos) override {
    *pos = static_cast<int64>(position);
    return kResultOk;
  }
  std::vector<char> bytes;
  size_t position = 0;
};

class Handler : public Vst3Object<IComponentHandler> {
public:
  tresult VST3_API beginEdit(ParamID id) override { return record('b', id, 0); }
  tresult VST3_API performEdit(ParamID id, ParamValue v) override { return record('p', id, v); }
  tresult VST3_API endEdit(ParamID id) override { return record('e', id, 0); }
  tresult VST3_API restartComponent(int32) override { return record('r', 0, 0); }
  tresult record(char kind, ParamID id, ParamValue v) {
    calls.push_back({kind, id, v});
    return kResultOk;
  }
  struct Call {
    char kind;
    ParamID id;
    ParamValue value;
  };
  std::vector<Call> calls;
};

// A signal that compresses: a sine with bursts, the same on every target.
std::vector<float> testSignal(int frames, int channel) {
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i) {
    const double burst = (i / 4000) % 2 ? 0.9 : 0.05;
    s[i] = static_cast<float>(burst * std::sin(0.031 * i + channel));
  }
  return s;
}

// A steady sine of amplitude dB (dBFS) at hz.
std::vector<float> sine(int frames, double hz, double rate, double db) {
  const double amplitude = std::pow(10.0, db / 20.0);
  std::vector<float> s(frames);
  for (int i = 0; i < frames; ++i)
    s[i] = static_cast<float>(amplitude * std::sin(2 * 3.14159265358979323846 * hz * i / rate));
  return s;
}

double rmsDb(const float* x, int frames) {
  double sum = 0;
  for (int i = 0; i < frames; ++i) sum += double(x[i]) * x[i];
  return 10.0 * std::log10(sum / frames);
}

/// The gain (dB) of Veltran's static curve for a steady sine of amplitude db dBFS at the
/// detector, the rule tests/tools/vsthost_tests.sh (curve_known) checks the measured curves
/// against: the detector's level is L - 9.031 dB (RMS) or L / 2 - 7.982 dB (Peak); with threshold
/// T and slope S = (ratio - 1) / ratio the gain is 0 up to T - 1, the quadratic knee
/// -0.25 S (e - T + 1)^2 up to T + 1, and S (T - e) above.
double staticCurveGainDb(bool peak, double db, double thresholdDb, double slope) {
  const double e = peak ? db / 2 - 7.9818 : db - 9.0309;
  if (e <= thresholdDb - 1) return 0.0;
  if (e >= thresholdDb + 1) return slope * (thresholdDb - e);
  return -0.25 * slope * (e - thresholdDb + 1) * (e - thresholdDb + 1);
}

/// A key bus as a host passes it: numChannels channels, their pointers, the silence flags.
struct KeyBus {
  KeyBus(const float* left, const float* right, int32 channels = 2, uint64 silence = 0) {
    pointers[0] = const_cast<float*>(left);
    pointers[1] = const_cast<float*>(right);
    bus.numChannels = channels;
    bus.silenceFlags = silence;
    bus.channelBuffers32 = pointers;
  }
  KeyBus(const KeyBus& other)
      : KeyBus(other.pointers[0], other.pointers[1], other.bus.numChannels, other.bus.silenceFlags) {
    if (!other.bus.channelBuffers32) bus.channelBuffers32 = nullptr;
  }
  float* pointers[2];
  AudioBusBuffers bus{};
};

// The Key control's id, and its two positions.
constexpr ParamID kKey = 9;
constexpr double kInternal = 0.0, kExternal = 1.0;

class Vst3Effect : public ModuleTest {
protected:
  void SetUp() override {
    ModuleTest::SetUp();
    if (HasFatalFailure()) return;
    component = create();
    ASSERT_TRUE(component);
    processor = component.query<IAudioProcessor>();
    controller = component.query<IEditController>();
    ASSERT_TRUE(processor && controller);
  }
  void TearDown() override {
    processor.reset();
    controller.reset();
    if (component) component->terminate();
    component.reset();
    ModuleTest::TearDown();
  }

  Vst3Ptr<IComponent> create() {
    Vst3Ptr<IComponent> made;
    if (factory->createInstance(kClassId.bytes, IComponent::iid.bytes, made.put()) != kResultOk) return made;
    made->initialize(nullptr);
    return made;
  }

  void start(double rate, int maxBlock) {
    ProcessSetup setup{kOffline, kSample32, maxBlock, rate};
    ASSERT_EQ(processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(component->setActive(1), kResultOk);
    ASSERT_EQ(processor->setProcessing(1), kResultOk);
  }

  /// One block through the main buses, and the key's bus after them when keyBus is set; returns
  /// the output's silence flags.
  uint64 run(const float* left, const float* right, float* outLeft, float* outRight, int frames,
             Changes* in = nullptr, Changes* out = nullptr) {
    float* ins[2] = {const_cast<float*>(left), const_cast<float*>(right)};
    float* outs[2] = {outLeft, outRight};
    AudioBusBuffers inputs[2] = {}, output{};
    inputs[0].numChannels = output.numChannels = 2;
    inputs[0].channelBuffers32 = ins;
    output.channelBuffers32 = outs;
    if (keyBus) inputs[1] = *keyBus;
    ProcessData data{};
    data.processMode = kOffline;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = keyBus ? 2 : 1;
    data.numOutputs = 1;
    data.inputs = inputs;
    data.outputs = &output;
    data.inputParameterChanges = in;
    data.outputParameterChanges = out;
    EXPECT_EQ(processor->process(data), kResultOk);
    return output.silenceFlags;
  }

  /// A new instance in place of the fixture's.
  void renew() {
    processor.reset();
    controller.reset();
    if (component) component->terminate();
    component = create();
    ASSERT_TRUE(component);
    processor = component.query<IAudioProcessor>();
    controller = component.query<IEditController>();
  }

  /// frames of left and right through the effect in blocks of block frames, first's changes at
  /// the start, the key's bus (if any) running alongside; the output's two channels one after
  /// the other.
  std::vector<float> render(const std::vector<float>& left, const std::vector<float>& right, int block,
                            Changes* first, const KeyBus* key = nullptr) {
    const int frames = static_cast<int>(left.size());
    std::vector<float> out(2 * frames);
    for (int done = 0; done < frames; done += block) {
      const int n = std::min(block, frames - done);
      KeyBus here = key ? *key : KeyBus(nullptr, nullptr);
      if (key && key->bus.channelBuffers32)
        for (int c = 0; c < 2; ++c)
          if (here.pointers[c]) here.pointers[c] += done;
      keyBus = key ? &here.bus : nullptr;
      run(left.data() + done, right.data() + done, out.data() + done, out.data() + frames + done, n,
          done == 0 ? first : nullptr);
      keyBus = nullptr;
    }
    return out;
  }

  std::string text(ParamID id, double value) {
    String128 s{};
    if (controller->getParamStringByValue(id, value, s) != kResultOk) return "<refused>";
    return toUtf8(s, 128);
  }

  /// The key's bus as run passes it, or null for the main buses alone.
  const AudioBusBuffers* keyBus = nullptr;
  Vst3Ptr<IComponent> component;
  Vst3Ptr<IAudioProcessor> processor;
  Vst3Ptr<IEditController> controller;
};

TEST_F(Vst3Effect, OneObjectServesComponentAndController) {
  TUID controllerId{};
  EXPECT_EQ(component->getControllerClassId(controllerId), kResultFalse);
  Vst3Ptr<FUnknown> a = component.query<FUnknown>(), b = controller.query<FUnknown>();
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(processor->canProcessSampleSize(kSample32), kResultTrue);
  EXPECT_EQ(processor->canProcessSampleSize(kSample64), kResultFalse);
  EXPECT_EQ(processor->getLatencySamples(), 0u);

  // Another class, or an interface the object has not, gives nothing.
  void* object = reinterpret_cast<void*>(1);
  EXPECT_NE(factory->createInstance(FUnknown::iid.bytes, IComponent::iid.bytes, &object), kResultOk);
  EXPECT_EQ(object, nullptr);
  object = reinterpret_cast<void*>(1);
  EXPECT_EQ(factory->createInstance(kClassId.bytes, IPluginFactory::iid.bytes, &object), kNoInterface);
  EXPECT_EQ(object, nullptr);
}

// The main input and output, and the key's input: a stereo aux bus that stays off until the host
// turns it on.
TEST_F(Vst3Effect, BusesTheirInfoArrangementsAndActivation) {
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 2);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  EXPECT_EQ(component->getBusCount(kEvent, kOutput), 0);
  struct Bus {
    int32 dir, index;
    const char* name;
    int32 type;
    uint32 flags;
  };
  const Bus buses[] = {
      {kInput, 0, "Input", kMain, BusInfo::kDefaultActive},
      {kInput, 1, "Sidechain", kAux, 0},
      {kOutput, 0, "Output", kMain, BusInfo::kDefaultActive},
  };
  for (const Bus& expected : buses) {
    BusInfo bus{};
    ASSERT_EQ(component->getBusInfo(kAudio, expected.dir, expected.index, bus), kResultOk) << expected.name;
    EXPECT_EQ(bus.mediaType, kAudio);
    EXPECT_EQ(bus.direction, expected.dir);
    EXPECT_EQ(bus.channelCount, 2) << expected.name;
    EXPECT_EQ(toUtf8(bus.name, 128), expected.name);
    EXPECT_EQ(bus.busType, expected.type) << expected.name;
    EXPECT_EQ(bus.flags, expected.flags) << expected.name;
    SpeakerArrangement arrangement = 0;
    EXPECT_EQ(processor->getBusArrangement(expected.dir, expected.index, arrangement), kResultOk);
    EXPECT_EQ(arrangement, kArrStereo) << expected.name;
    EXPECT_EQ(component->activateBus(kAudio, expected.dir, expected.index, 1), kResultOk) << expected.name;
  }
  // Buses that are none.
  BusInfo bus{};
  SpeakerArrangement arrangement = 0;
  const int32 none[][3] = {
      {kAudio, kInput, 2}, {kAudio, kOutput, 1}, {kAudio, kInput, -1}, {kEvent, kInput, 0}};
  for (const auto& n : none) {
    EXPECT_EQ(component->getBusInfo(n[0], n[1], n[2], bus), kInvalidArgument) << n[0] << n[1] << n[2];
    EXPECT_EQ(component->activateBus(n[0], n[1], n[2], 1), kInvalidArgument) << n[0] << n[1] << n[2];
  }
  EXPECT_EQ(processor->getBusArrangement(kInput, 2, arrangement), kInvalidArgument);
  EXPECT_EQ(processor->getBusArrangement(kOutput, 1, arrangement), kInvalidArgument);

  // What hosts ask: all buses, or the main ones alone, stereo. Anything else is refused, and
  // every bus stays stereo for the host to read back.
  const SpeakerArrangement stereo = kArrStereo, mono = kArrMono, empty = 0, surround = 0x3F;
  struct Request {
    std::vector<SpeakerArrangement> ins, outs;
    tresult result;
  };
  const Request requests[] = {
      {{stereo, stereo}, {stereo}, kResultTrue},     // every bus
      {{stereo}, {stereo}, kResultTrue},             // the main buses alone
      {{stereo, mono}, {stereo}, kResultFalse},      // a mono key
      {{stereo, empty}, {stereo}, kResultFalse},     // a key of no channels
      {{mono, stereo}, {stereo}, kResultFalse},      // a mono input
      {{mono}, {mono}, kResultFalse},                // a mono track
      {{stereo, stereo}, {surround}, kResultFalse},  // a wider output
      {{stereo, stereo, stereo}, {stereo}, kResultFalse},
      {{}, {stereo}, kResultFalse},
      {{stereo}, {}, kResultFalse},
      {{stereo}, {stereo, stereo}, kResultFalse},
  };
  for (const Request& r : requests) {
    std::vector<SpeakerArrangement> ins = r.ins, outs = r.outs;
    EXPECT_EQ(processor->setBusArrangements(ins.data(), static_cast<int32>(ins.size()), outs.data(),
                                            static_cast<int32>(outs.size())),
              r.result)
        << ins.size() << " in, " << outs.size() << " out";
    for (const Bus& b : buses) {
      ASSERT_EQ(processor->getBusArrangement(b.dir, b.index, arrangement), kResultOk);
      EXPECT_EQ(arrangement, kArrStereo) << b.name;
    }
  }
}

TEST_F(Vst3Effect, CallOrdersHostsUseLeaveItWorking) {
  // Processing stopped and started, deactivated and set up anew, process with no buffers (a
  // parameter flush): each way round, the next block renders finite audio.
  const std::vector<float> in = testSignal(256, 0);
  std::vector<float> l(256), r(256);
  start(48000, 256);
  processor->setProcessing(0);
  processor->setProcessing(0);
  processor->setProcessing(1);
  run(in.data(), in.data(), l.data(), r.data(), 256);
  component->setActive(0);
  component->setActive(0);
  start(96000, 256);
  ProcessData empty{};
  empty.symbolicSampleSize = kSample32;
  Changes changes;
  changes.add(2, 0, 0.5);
  changes.add(kKey, 0, kExternal);
  empty.inputParameterChanges = &changes;
  EXPECT_EQ(processor->process(empty), kResultOk);
  EXPECT_FLOAT_EQ(static_cast<float>(controller->getParamNormalized(2)), 0.5f);
  EXPECT_EQ(controller->getParamNormalized(kKey), kExternal);
  run(in.data(), in.data(), l.data(), r.data(), 256);
  for (float v : l) ASSERT_TRUE(std::isfinite(v));
  // The tail is the release time: 200 ms at 96 kHz.
  EXPECT_EQ(processor->getTailSamples(), 19200u);
}

TEST_F(Vst3Effect, ParametersAsHostsSeeThem) {
  struct Row {
    ParamID id;
    const char* title;
    const char* units;
    int32 steps;
    int32 flags;
  };
  const Row rows[] = {
      {1, "Bypass", "", 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass},
      {2, "Threshold", "dB", 0, ParameterInfo::kCanAutomate},
      {3, "Ratio", ":1", 0, ParameterInfo::kCanAutomate},
      {4, "Attack", "ms", 0, ParameterInfo::kCanAutomate},
      {5, "Release", "ms", 0, ParameterInfo::kCanAutomate},
      {6, "Makeup", "dB", 0, ParameterInfo::kCanAutomate},
      {7, "Mode", "", 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsList},
      {8, "Meter Mode", "", 2, ParameterInfo::kCanAutomate | ParameterInfo::kIsList},
      {9, "Key", "", 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsList},
      {18, "Gain Reduction", "dB", 0, ParameterInfo::kIsReadOnly},
  };
  ASSERT_EQ(controller->getParameterCount(), 10);
  for (int32 i = 0; i < 10; ++i) {
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
    EXPECT_EQ(info.id, rows[i].id);
    EXPECT_EQ(toUtf8(info.title, 128), rows[i].title);
    EXPECT_EQ(toUtf8(info.units, 128), rows[i].units);
    EXPECT_EQ(info.stepCount, rows[i].steps) << rows[i].title;
    EXPECT_EQ(info.flags, rows[i].flags) << rows[i].title;
    // The default is what a new instance stands at.
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, controller->getParamNormalized(info.id)) << rows[i].title;
  }
  ParameterInfo info{};
  EXPECT_NE(controller->getParameterInfo(10, info), kResultOk);
  EXPECT_NE(controller->getParameterInfo(-1, info), kResultOk);
}

TEST_F(Vst3Effect, TextsBothWaysInRealUnits) {
  struct Case {
    ParamID id;
    double normalized;
    const char* text;
  };
  const Case cases[] = {
      {1, 1.0, "On"},       {2, 0.5, "-30.0"},    {2, 0.0, "0.0"},  {3, 1.0, "10.00"}, {3, 0.0, "1.00"},
      {4, 0.0, "1.0"},      {4, 1.0, "1000.0"},   {5, 0.0, "50.0"}, {6, 0.0, "-20.0"}, {6, 1.0, "20.0"},
      {7, 1.0, "Peak"},     {8, 0.0, "IN"},       {8, 0.5, "OUT"},  {8, 1.0, "GR"},    {18, 0.5, "30.0"},
      {9, 0.0, "Internal"}, {9, 1.0, "External"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(text(c.id, c.normalized), c.text) << c.id << " at " << c.normalized;
    std::u16string typed(c.text, c.text + std::strlen(c.text));
    ParamValue back = -1.0;
    ASSERT_EQ(controller->getParamValueByString(c.id, typed.data(), back), kResultOk) << c.text;
    EXPECT_NEAR(back, c.normalized, 1e-6) << c.text;
  }
  // Units may follow; other text, and ids that are none, are refused.
  std::u16string withUnit = u"-30 dB", word = u"loud", peak = u"peak";
  ParamValue v = 0.0;
  EXPECT_EQ(controller->getParamValueByString(2, withUnit.data(), v), kResultOk);
  EXPECT_NEAR(v, 0.5, 1e-6);
  EXPECT_EQ(controller->getParamValueByString(7, peak.data(), v), kResultOk);
  EXPECT_EQ(v, 1.0);
  std::u16string external = u"external";
  EXPECT_EQ(controller->getParamValueByString(9, external.data(), v), kResultOk);
  EXPECT_EQ(v, 1.0);
  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(9, 1.0), 1.0);
  EXPECT_DOUBLE_EQ(controller->plainParamToNormalized(9, 0.0), 0.0);
  EXPECT_EQ(controller->getParamValueByString(2, word.data(), v), kResultFalse);
  EXPECT_EQ(text(0, 0.5), "<refused>");
  EXPECT_EQ(text(2, std::nan("")), "<refused>");
  EXPECT_DOUBLE_EQ(controller->normalizedParamToPlain(3, 1.0), 10.0);
  EXPECT_NEAR(controller->plainParamToNormalized(2, -30.0), 0.5, 1e-6);
}

// The VST 2.4 library beside the bundle, at the same positions: the VST2 index of a VST3 id is
// the id itself.
struct Setting {
  ParamID id;
  double value;
};

TEST_F(Vst3Effect, RendersWhatTheVst2LibraryRendersAtEveryRateAndBlockPlan) {
  const Setting settings[] = {{2, 0.6}, {3, 0.7}, {4, 0.2}, {5, 0.4}, {6, 0.55}, {7, 1.0}};
  const int kFrames = 20000;
  const std::vector<float> left = testSignal(kFrames, 0), right = testSignal(kFrames, 1);
  for (double rate : {44100.0, 48000.0, 96000.0}) {
    for (int block : {1, 64, 512, 4096}) {
      Vst3Ptr<IComponent> fresh = create();
      component = std::move(fresh);
      processor = component.query<IAudioProcessor>();
      controller = component.query<IEditController>();
      VSTInstance reference(VELTRAN_VST2_LIBRARY, static_cast<float>(rate), 4096);
      ASSERT_EQ(reference.error(), "");
      start(rate, 4096);
      Changes first;
      for (const Setting& s : settings) {
        first.add(s.id, 0, s.value);
        reference.setParameter(static_cast<int>(s.id), static_cast<float>(s.value));
      }
      std::vector<float> l(block), r(block);
      for (int done = 0; done < kFrames; done += block) {
        const int n = std::min(block, kFrames - done);
        run(left.data() + done, right.data() + done, l.data(), r.data(), n, done == 0 ? &first : nullptr);
        reference.process(left.data() + done, right.data() + done, n);
        ASSERT_EQ(std::memcmp(l.data(), reference.outputLeft().data(), n * sizeof(float)), 0)
            << rate << " Hz, block " << block << ", frame " << done;
        ASSERT_EQ(std::memcmp(r.data(), reference.outputRight().data(), n * sizeof(float)), 0);
      }
    }
  }
}

TEST_F(Vst3Effect, ChangesInsideABlockApplyAtTheirOffsetsAndHostileOnesChangeNothing) {
  // The VST 2.4 library gets the same changes between pieces of the block; a NaN or an infinity
  // leaves the value as it was, a value past 1 stands at 1.
  struct Point {
    ParamID id;
    int32 offset;
    double value;
    float vst2;  // what the VST 2.4 library is given at that frame; NaN: nothing
  };
  const float none = std::nanf("");
  const Point points[] = {
      {2, 100, 0.7, 0.7f},  {3, 100, 1.0, 1.0f},      {6, 300, std::nan(""), none}, {2, 333, 1e30, 1.0f},
      {4, 333, -5.0, 0.0f}, {5, 400, INFINITY, none}, {3, 401, -INFINITY, none},    {1, 450, 1.0, 1.0f},
      {1, 460, 0.0, 0.0f},  {7, 500, 1.0, 1.0f},      {2, 5000, 0.5, 0.5f},  // past the block: at its end
  };
  const int kFrames = 512;
  const std::vector<float> left = testSignal(kFrames, 0), right = testSignal(kFrames, 1);
  VSTInstance reference(VELTRAN_VST2_LIBRARY, 48000.0f, kFrames);
  start(48000, kFrames);
  Changes changes;
  for (const Point& p : points) changes.add(p.id, p.offset, p.value);
  std::vector<float> l(kFrames), r(kFrames), expectLeft, expectRight;
  run(left.data(), right.data(), l.data(), r.data(), kFrames, &changes);
  int done = 0;
  for (const Point& p : points) {
    const int at = std::min(p.offset, kFrames);
    if (at > done) {
      reference.process(left.data() + done, right.data() + done, at - done);
      expectLeft.insert(expectLeft.end(), reference.outputLeft().begin(),
                        reference.outputLeft().begin() + at - done);
      expectRight.insert(expectRight.end(), reference.outputRight().begin(),
                         reference.outputRight().begin() + at - done);
      done = at;
    }
    if (!std::isnan(p.vst2)) reference.setParameter(static_cast<int>(p.id), p.vst2);
  }
  reference.process(left.data() + done, right.data() + done, kFrames - done);
  expectLeft.insert(expectLeft.end(), reference.outputLeft().begin(),
                    reference.outputLeft().begin() + kFrames - done);
  expectRight.insert(expectRight.end(), reference.outputRight().begin(),
                     reference.outputRight().begin() + kFrames - done);
  EXPECT_EQ(std::memcmp(l.data(), expectLeft.data(), sizeof(float) * kFrames), 0);
  EXPECT_EQ(std::memcmp(r.data(), expectRight.data(), sizeof(float) * kFrames), 0);
  for (ParamID id = 1; id <= 8; ++id)
    EXPECT_FLOAT_EQ(static_cast<float>(controller->getParamNormalized(id)), reference.getParameter(id)) << id;
}

TEST_F(Vst3Effect, SilenceFlagsAndTheGainReductionOutput) {
  start(48000, 4096);
  std::vector<float> zero(4096, 0.0f), loud = testSignal(4096, 0), l(4096), r(4096);
  for (float& v : loud) v = v > 0 ? 0.9f : -0.9f;
  Changes settings, reported;
  settings.add(2, 0, 1.0);  // threshold -60 dB
  settings.add(3, 0, 1.0);  // 10:1
  EXPECT_EQ(run(zero.data(), zero.data(), l.data(), r.data(), 4096, &settings, &reported), 3u);
  EXPECT_EQ(run(loud.data(), zero.data(), l.data(), r.data(), 4096, nullptr, &reported), 2u);
  reported.clear();
  EXPECT_EQ(run(loud.data(), loud.data(), l.data(), r.data(), 4096, nullptr, &reported), 0u);
  ASSERT_EQ(reported.queues.size(), 1u);
  EXPECT_EQ(reported.queues[0]->id, 18u);
  ASSERT_EQ(reported.queues[0]->points.size(), 1u);
  const double db = reported.queues[0]->points[0].second * 60.0;
  EXPECT_GT(db, 20.0);
  EXPECT_NEAR(controller->getParamNormalized(18), db / 60.0, 1e-6);
}

TEST_F(Vst3Effect, StateRoundTripsAndAnUnreadableRecordChangesNothing) {
  start(48000, 512);
  Changes changes;
  changes.add(2, 0, 0.25);
  changes.add(8, 0, 0.5);
  changes.add(kKey, 0, kExternal);
  std::vector<float> in(16), l(16), r(16);
  run(in.data(), in.data(), l.data(), r.data(), 16, &changes);
  Vst3Ptr<Stream> saved(new Stream);
  ASSERT_EQ(component->getState(saved.get()), kResultOk);
  // Version 2 of the record: Key in its tail, big-endian after the version fields.
  ASSERT_EQ(saved->bytes.size(), 88u);
  EXPECT_EQ(saved->bytes[79], 2);
  EXPECT_EQ(saved->bytes[87], 1);

  Vst3Ptr<IComponent> other = create();
  Vst3Ptr<IEditController> otherController = other.query<IEditController>();
  Vst3Ptr<Handler> handler(new Handler);
  otherController->setComponentHandler(handler.get());
  ASSERT_EQ(other->setState(saved.get()), kResultOk);
  EXPECT_FLOAT_EQ(static_cast<float>(otherController->getParamNormalized(2)), 0.25f);
  EXPECT_DOUBLE_EQ(otherController->getParamNormalized(8), 0.5);
  EXPECT_EQ(otherController->getParamNormalized(kKey), kExternal);
  saved->position = 0;
  EXPECT_EQ(otherController->setComponentState(saved.get()), kResultOk);
  // The host restores and reads back itself: no edits, no restart request meanwhile.
  EXPECT_TRUE(handler->calls.empty());

  // Cut short, another tag, a refused position: nothing changes.
  std::vector<std::vector<char>> bad(3, saved->bytes);
  bad[0].resize(60);
  bad[1][0] ^= 0x55;
  const float nan = std::nanf("");
  unsigned char raw[4];
  std::memcpy(raw, &nan, 4);
  for (int i = 0; i < 4; ++i)
    bad[2][36 + 4 * 2 + i] = static_cast<char>(raw[3 - i]);  // Threshold, big-endian
  for (const auto& bytes : bad) {
    Vst3Ptr<Stream> stream(new Stream);
    stream->bytes = bytes;
    EXPECT_EQ(other->setState(stream.get()), kResultFalse);
    stream->position = 0;
    EXPECT_EQ(otherController->setComponentState(stream.get()), kResultFalse);
    EXPECT_FLOAT_EQ(static_cast<float>(otherController->getParamNormalized(2)), 0.25f);
  }
  // A record without Key (a .prg file's 72 bytes, version 1's 84) leaves Key as it stands.
  for (size_t size : {72u, 84u}) {
    Vst3Ptr<Stream> older(new Stream);
    older->bytes.assign(saved->bytes.begin(), saved->bytes.begin() + size);
    if (size == 84u) {
      older->bytes[75] = 8;  // the tail's length
      older->bytes[79] = 1;  // the version
    }
    older->bytes[36 + 4 * 2] = 0;  // Threshold at 0
    older->bytes[36 + 4 * 2 + 1] = 0;
    ASSERT_EQ(other->setState(older.get()), kResultOk) << size;
    EXPECT_EQ(otherController->getParamNormalized(2), 0.0) << size;
    EXPECT_EQ(otherController->getParamNormalized(kKey), kExternal) << size;
  }
  otherController->setComponentHandler(nullptr);
  other->terminate();
}

TEST_F(Vst3Effect, SetParamNormalizedMovesTheCoreOnlyWhileNotProcessing) {
  EXPECT_EQ(controller->setParamNormalized(2, 0.5), kResultOk);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(2), 0.5);
  EXPECT_NE(controller->setParamNormalized(18, 0.5), kResultOk);
  EXPECT_NE(controller->setParamNormalized(2, std::nan("")), kResultOk);
  start(48000, 512);
  // While processing, the host's change comes in process; a late UI copy does not undo it.
  controller->setParamNormalized(2, 0.9);
  EXPECT_DOUBLE_EQ(controller->getParamNormalized(2), 0.5);
}

TEST_F(Vst3Effect, ThreadsTheHostUsesAtOnce) {
  // The audio thread processes blocks with changes while the host's main thread reads values and
  // texts, saves and restores the state: the audio stays finite, every value stays in range.
  start(48000, 64);
  Vst3Ptr<Stream> saved(new Stream);
  ASSERT_EQ(component->getState(saved.get()), kResultOk);
  std::atomic<bool> done{false};
  bool finite = true;
  std::thread audio([&] {
    const std::vector<float> in = testSignal(64, 0);
    std::vector<float> l(64), r(64);
    Changes changes;
    for (int block = 0; block < 3000; ++block) {
      changes.clear();
      changes.add(2 + block % 5, block % 64, (block % 17) / 16.0);
      run(in.data(), in.data(), l.data(), r.data(), 64, &changes);
      for (int f = 0; f < 64; ++f) finite = finite && std::isfinite(l[f]) && std::isfinite(r[f]);
    }
    done = true;
  });
  int rounds = 0;
  while (!done) {
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
      ParameterInfo info{};
      controller->getParameterInfo(i, info);
      const double value = controller->getParamNormalized(info.id);
      EXPECT_TRUE(value >= 0.0 && value <= 1.0) << info.id;
      text(info.id, value);
    }
    saved->position = 0;
    EXPECT_EQ(component->setState(saved.get()), kResultOk);
    Vst3Ptr<Stream> again(new Stream);
    EXPECT_EQ(component->getState(again.get()), kResultOk);
    ++rounds;
  }
  audio.join();
  EXPECT_TRUE(finite);
  EXPECT_GT(rounds, 0);
}

// The key input. Settings that compress the test signal hard, and the VST 2.4 library rendering
// them with its detector on the input, as Key at Internal does.
const Setting kHard[] = {{2, 0.6}, {3, 0.8}, {4, 0.2}, {5, 0.4}, {6, 0.55}};

std::vector<float> vst2Render(const std::vector<float>& left, const std::vector<float>& right, double rate) {
  const int frames = static_cast<int>(left.size());
  VSTInstance reference(VELTRAN_VST2_LIBRARY, static_cast<float>(rate), frames);
  EXPECT_EQ(reference.error(), "");
  for (const Setting& s : kHard) reference.setParameter(static_cast<int>(s.id), static_cast<float>(s.value));
  reference.process(left.data(), right.data(), frames);
  std::vector<float> out = reference.outputLeft();
  out.insert(out.end(), reference.outputRight().begin(), reference.outputRight().end());
  return out;
}

TEST_F(Vst3Effect, AKeyEqualToTheInputOrNoneRoutedRendersWhatInternalRenders) {
  // With Key at External, a key that is the input itself, and every way a host has of routing
  // none (the bus left out, off, short of a channel), render what the VST 2.4 library renders
  // (Key at Internal); at Internal a loud key routed changes nothing either.
  const int kFrames = 12000;
  const std::vector<float> left = testSignal(kFrames, 0), right = testSignal(kFrames, 1);
  const std::vector<float> loud = sine(kFrames, 1000, 48000, 0);
  const std::vector<float> expected = vst2Render(left, right, 48000);
  struct Case {
    const char* what;
    double key;
    KeyBus bus;
    bool activate, passed;
  };
  KeyBus noArray(loud.data(), loud.data());
  noArray.bus.channelBuffers32 = nullptr;
  const Case cases[] = {
      {"External, the input as its key", kExternal, KeyBus(left.data(), right.data()), true, true},
      {"Internal, a loud key", kInternal, KeyBus(loud.data(), loud.data()), true, true},
      {"External, the bus left out", kExternal, KeyBus(loud.data(), loud.data()), true, false},
      {"External, the bus passed but off", kExternal, KeyBus(loud.data(), loud.data()), false, true},
      {"External, one channel", kExternal, KeyBus(loud.data(), loud.data(), 1), true, true},
      {"External, the right channel null", kExternal, KeyBus(loud.data(), nullptr), true, true},
      {"External, no channel array", kExternal, noArray, true, true},
  };
  for (const Case& c : cases) {
    for (int block : {1, 512}) {
      renew();
      if (c.activate) {
        ASSERT_EQ(component->activateBus(kAudio, kInput, 1, 1), kResultOk);
      }
      start(48000, 512);
      Changes first;
      for (const Setting& s : kHard) first.add(s.id, 0, s.value);
      first.add(kKey, 0, c.key);
      const std::vector<float> out = render(left, right, block, &first, c.passed ? &c.bus : nullptr);
      EXPECT_EQ(std::memcmp(out.data(), expected.data(), sizeof(float) * out.size()), 0)
          << c.what << ", block " << block;
      EXPECT_EQ(controller->getParamNormalized(kKey), c.key) << c.what;
    }
  }
}

TEST_F(Vst3Effect, ASilentKeyGivesTheInputBackTimesTheMakeup) {
  // A loud input the settings would compress hard, at External with a silent key: once the
  // gains have settled the output is the input raised by the makeup (+6 dB). Silence the host
  // flags is silence whatever the buffer holds.
  const int kFrames = 24000;
  const std::vector<float> left = testSignal(kFrames, 0), right = testSignal(kFrames, 1);
  const std::vector<float> zeros(kFrames, 0.0f), loud = sine(kFrames, 1000, 48000, 0);
  struct Case {
    const char* what;
    KeyBus bus;
  };
  const Case cases[] = {
      {"zeros", KeyBus(zeros.data(), zeros.data())},
      {"zeros flagged silent", KeyBus(zeros.data(), zeros.data(), 2, 3)},
      {"a loud buffer flagged silent", KeyBus(loud.data(), loud.data(), 2, 3)},
  };
  const double makeup = std::pow(10.0, 6.0 / 20.0);
  for (const Case& c : cases) {
    renew();
    component->activateBus(kAudio, kInput, 1, 1);
    start(48000, 512);
    Changes first;
    first.add(2, 0, 1.0);   // threshold -60 dB
    first.add(3, 0, 1.0);   // 10:1
    first.add(6, 0, 0.65);  // makeup +6 dB
    first.add(kKey, 0, kExternal);
    const std::vector<float> out = render(left, right, 512, &first, &c.bus);
    double worst = 0;
    for (int f = kFrames / 2; f < kFrames; ++f)
      for (int ch = 0; ch < 2; ++ch) {
        const double in = (ch ? right : left)[f], got = out[ch * kFrames + f];
        worst = std::max(worst, std::fabs(got - in * makeup));
      }
    EXPECT_LT(worst, 1e-5) << c.what;
  }
}

TEST_F(Vst3Effect, ALoudKeyDucksAQuietToneByTheStaticCurvesGain) {
  // A -40 dBFS tone, far below the threshold, ducked by a 1 kHz key at its level: the tone's
  // reduction is the static curve's gain for the key, within 0.2 dB. Attack and release at
  // 100 ms each, makeup 0 dB; each row: mode, threshold, ratio, the key's level.
  struct Row {
    bool peak;
    double thresholdDb, threshold, ratio, slope, keyDb;
  };
  const Row rows[] = {
      {false, -30, 0.5, 1.0, 0.9, 0},                                          // well above the knee
      {false, -30, 0.5, 1.0, 0.9, -10},     {false, -30, 0.5, 1.0, 0.9, -20},  // in the knee
      {false, -30, 0.5, 1.0, 0.9, -40},                                        // below it: nothing
      {true, -24, 0.4, 0.5, 0.683772, 0},                                      // Peak, 3.16:1
      {true, -24, 0.4, 0.5, 0.683772, -20},
  };
  const double rate = 48000;
  const int kFrames = 96000;
  const std::vector<float> tone = sine(kFrames, 440, rate, -40);
  for (const Row& r : rows) {
    const std::vector<float> key = sine(kFrames, 1000, rate, r.keyDb);
    renew();
    component->activateBus(kAudio, kInput, 1, 1);
    start(rate, 1024);
    Changes first;
    const Setting settings[] = {
        {1, 0},   {2, r.threshold},        {3, r.ratio},     {4, 0.6666667}, {5, 0.150515},
        {6, 0.5}, {7, r.peak ? 1.0 : 0.0}, {kKey, kExternal}};
    for (const Setting& s : settings) first.add(s.id, 0, s.value);
    const KeyBus bus(key.data(), key.data());
    const std::vector<float> out = render(tone, tone, 1024, &first, &bus);
    const int from = kFrames / 2, n = kFrames - from;
    const double reduction = rmsDb(out.data() + from, n) - rmsDb(tone.data() + from, n);
    const double expected = staticCurveGainDb(r.peak, r.keyDb, r.thresholdDb, r.slope);
    std::printf("%s, key at %g dBFS: the tone reduced by %.3f dB, the static curve's gain %.3f dB\n",
                r.peak ? "Peak" : "RMS", r.keyDb, reduction, expected);
    EXPECT_NEAR(reduction, expected, 0.2) << (r.peak ? "Peak" : "RMS") << ", key at " << r.keyDb << " dBFS";
    EXPECT_NEAR(rmsDb(out.data() + kFrames + from, n), rmsDb(out.data() + from, n), 1e-9);  // linked
  }
}

TEST_F(Vst3Effect, KeyChangesInsideABlockApplyAtTheirOffsets) {
  // Key goes External at frame 1000 of a block and back at 3000: the same as three blocks cut
  // there, the change at each one's start.
  const int kFrames = 4096;
  const std::vector<float> tone = sine(kFrames, 440, 48000, -20), key = sine(kFrames, 1000, 48000, 0);
  const KeyBus bus(key.data(), key.data());
  const int cuts[] = {0, 1000, 3000, kFrames};
  const double values[] = {kInternal, kExternal, kInternal};
  Changes settings;
  settings.add(2, 0, 0.5);
  settings.add(3, 0, 1.0);
  component->activateBus(kAudio, kInput, 1, 1);
  start(48000, kFrames);
  Changes inBlock;
  for (const Setting& s : {Setting{2, 0.5}, Setting{3, 1.0}}) inBlock.add(s.id, 0, s.value);
  for (int piece = 0; piece < 3; ++piece) inBlock.add(kKey, cuts[piece], values[piece]);
  const std::vector<float> whole = render(tone, tone, kFrames, &inBlock, &bus);
  EXPECT_EQ(controller->getParamNormalized(kKey), kInternal);

  renew();
  component->activateBus(kAudio, kInput, 1, 1);
  start(48000, kFrames);
  std::vector<float> pieces(2 * kFrames);
  for (int piece = 0; piece < 3; ++piece) {
    Changes changes;
    if (piece == 0)
      for (const Setting& s : {Setting{2, 0.5}, Setting{3, 1.0}}) changes.add(s.id, 0, s.value);
    changes.add(kKey, 0, values[piece]);
    const int at = cuts[piece], n = cuts[piece + 1] - at;
    KeyBus here(key.data() + at, key.data() + at);
    keyBus = &here.bus;
    run(tone.data() + at, tone.data() + at, pieces.data() + at, pieces.data() + kFrames + at, n, &changes);
    keyBus = nullptr;
  }
  EXPECT_EQ(std::memcmp(whole.data(), pieces.data(), sizeof(float) * whole.size()), 0);
  // And the key did something: the External stretch is ducked.
  EXPECT_LT(rmsDb(whole.data() + 2000, 1000), rmsDb(tone.data() + 2000, 1000) - 6);
}
#if defined(_WIN32)
/// A host's frame that records each resizeView, with the size getSize answers inside it, and
/// agrees (calling onSize there, as hosts do) or refuses.
class RecordingFrame : public Vst3Object<IPlugFrame> {
public:
  tresult VST3_API resizeView(IPlugView* view, ViewRect* newSize) override {
    ViewRect inside{};
    view->getSize(&inside);
    asked.push_back({newSize->right - newSize->left, newSize->bottom - newSize->top,
                     inside.right - inside.left, inside.bottom - inside.top});
    if (!agree) return kResultFalse;
    return view->onSize(newSize) == kResultOk ? kResultOk : kResultFalse;
  }
  struct Asked {
    int width, height, widthInside, heightInside;
  };
  std::vector<Asked> asked;
  bool agree = false;
};

/// The host's message loop for a while: the view's idle runs on a timer there.
void pumpMessages(int milliseconds) {
  const DWORD end = GetTickCount() + milliseconds;
  while (GetTickCount() < end) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    Sleep(5);
  }
}

TEST_F(Vst3Effect, TheViewTakesTheHostsContentScaleAndAsksTheFrameForItsSize) {
  // The user's Size choice in a folder of the test's own, none there: Automatic.
  SetEnvironmentVariableA("APPDATA", (std::filesystem::temp_directory_path() /
                                      ("veltran-vst3-" + std::to_string(GetCurrentProcessId())))
                                         .string()
                                         .c_str());
  Vst3Ptr<IPlugView> view(controller->createView("editor"));
  ASSERT_TRUE(view);
  Vst3Ptr<IPlugViewContentScaleSupport> scaling = view.query<IPlugViewContentScaleSupport>();
  ASSERT_TRUE(scaling);
  auto size = [&] {
    ViewRect r{};
    EXPECT_EQ(view->getSize(&r), kResultOk);
    return std::make_pair(r.right - r.left, r.bottom - r.top);
  };
  EXPECT_EQ(scaling->setContentScaleFactor(2.0f), kResultOk);
  EXPECT_EQ(size(), std::make_pair(1320, 578));
  EXPECT_EQ(view->canResize(), kResultFalse);

  HWND parent = CreateWindowExA(0, "STATIC", "vst3 test", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 1400, 660,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
  ASSERT_NE(parent, nullptr);
  Vst3Ptr<RecordingFrame> frame(new RecordingFrame);
  view->setFrame(frame.get());
  ASSERT_EQ(view->attached(parent, kPlatformTypeHWND), kResultOk);
  pumpMessages(100);
  EXPECT_TRUE(frame->asked.empty());
  auto childSize = [&] {
    RECT client{};
    GetClientRect(GetWindow(parent, GW_CHILD), &client);
    return std::make_pair(static_cast<int>(client.right), static_cast<int>(client.bottom));
  };
  EXPECT_EQ(childSize(), std::make_pair(1320, 578));
  // Refused, then agreed: the window keeps its size, then takes the new one.
  for (bool agree : {false, true}) {
    SCOPED_TRACE(agree);
    frame->asked.clear();
    frame->agree = agree;
    ASSERT_EQ(scaling->setContentScaleFactor(1.5f), kResultOk);
    pumpMessages(200);
    ASSERT_EQ(frame->asked.size(), 1u);
    EXPECT_EQ(frame->asked[0].width, 990);
    EXPECT_EQ(frame->asked[0].height, 434);
    EXPECT_EQ(frame->asked[0].widthInside, 990);
    EXPECT_EQ(frame->asked[0].heightInside, 434);
    const auto expected = agree ? std::make_pair(990, 434) : std::make_pair(1320, 578);
    EXPECT_EQ(size(), expected);
    EXPECT_EQ(childSize(), expected);
  }
  EXPECT_EQ(view->removed(), kResultOk);
  scaling.reset();
  view.reset();
  DestroyWindow(parent);
}
#endif

}  // namespace
