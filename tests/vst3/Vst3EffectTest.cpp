// The VST3 effect through the module's exported factory, as a host drives it: its faces and call
// orders, the parameters and their texts, audio beside the VST 2.4 library at several rates and
// block plans, automation inside blocks (hostile values too), and the state record; on Windows the
// editor's view in a window of the test's at the host's content scale (on Linux: Vst3ViewX11Test).
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bindings/vst3/Utf16.h"
#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"
#include "bindings/vst3/Vst3View.h"
#include "lv2/VSTInstance.h"
#include "platform/DynamicLibrary.h"

#if defined(_WIN32)
#include <windows.h>

#include <filesystem>
#endif

using namespace vst3;

namespace {

#if defined(_WIN64)
constexpr char kModule[] = VELTRAN_VST3_BUNDLE "/Contents/x86_64-win/Veltran.vst3";
#elif defined(_WIN32)
constexpr char kModule[] = VELTRAN_VST3_BUNDLE "/Contents/x86-win/Veltran.vst3";
#else
constexpr char kModule[] = VELTRAN_VST3_BUNDLE "/Contents/x86_64-linux/Veltran.so";
#endif

const Uid kClassId = Uid::fromNumbers(0x7F912BD9, 0x4C054A7B, 0xBE2679A4, 0x87465945);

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

class Vst3Effect : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(library.open(kModule)) << library.error();
#if defined(_WIN32)
    auto init = reinterpret_cast<bool(VST3_API*)()>(library.symbol("InitDll"));
    ASSERT_TRUE(init && init());
#else
    auto entry = reinterpret_cast<bool (*)(void*)>(library.symbol("ModuleEntry"));
    ASSERT_TRUE(entry && entry(library.nativeHandle()));
#endif
    auto getFactory = reinterpret_cast<IPluginFactory*(VST3_API*)()>(library.symbol("GetPluginFactory"));
    ASSERT_NE(getFactory, nullptr);
    factory = Vst3Ptr<IPluginFactory>(getFactory());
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
    factory.reset();
#if defined(_WIN32)
    auto exit = reinterpret_cast<bool(VST3_API*)()>(library.symbol("ExitDll"));
#else
    auto exit = reinterpret_cast<bool (*)()>(library.symbol("ModuleExit"));
#endif
    ASSERT_TRUE(exit && exit());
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

  /// One block through the main buses; returns the output's silence flags.
  uint64 run(const float* left, const float* right, float* outLeft, float* outRight, int frames,
             Changes* in = nullptr, Changes* out = nullptr) {
    float* ins[2] = {const_cast<float*>(left), const_cast<float*>(right)};
    float* outs[2] = {outLeft, outRight};
    AudioBusBuffers input{}, output{};
    input.numChannels = output.numChannels = 2;
    input.channelBuffers32 = ins;
    output.channelBuffers32 = outs;
    ProcessData data{};
    data.processMode = kOffline;
    data.symbolicSampleSize = kSample32;
    data.numSamples = frames;
    data.numInputs = data.numOutputs = 1;
    data.inputs = &input;
    data.outputs = &output;
    data.inputParameterChanges = in;
    data.outputParameterChanges = out;
    EXPECT_EQ(processor->process(data), kResultOk);
    return output.silenceFlags;
  }

  std::string text(ParamID id, double value) {
    String128 s{};
    if (controller->getParamStringByValue(id, value, s) != kResultOk) return "<refused>";
    return toUtf8(s, 128);
  }

  DynamicLibrary library;
  Vst3Ptr<IPluginFactory> factory;
  Vst3Ptr<IComponent> component;
  Vst3Ptr<IAudioProcessor> processor;
  Vst3Ptr<IEditController> controller;
};

TEST_F(Vst3Effect, OneObjectServesComponentAndControllerWithOneStereoBusEachWay) {
  TUID controllerId{};
  EXPECT_EQ(component->getControllerClassId(controllerId), kResultFalse);
  Vst3Ptr<FUnknown> a = component.query<FUnknown>(), b = controller.query<FUnknown>();
  EXPECT_EQ(a.get(), b.get());
  EXPECT_EQ(component->getBusCount(kAudio, kInput), 1);
  EXPECT_EQ(component->getBusCount(kAudio, kOutput), 1);
  EXPECT_EQ(component->getBusCount(kEvent, kInput), 0);
  BusInfo bus{};
  ASSERT_EQ(component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
  EXPECT_EQ(bus.channelCount, 2);
  EXPECT_EQ(bus.busType, kMain);
  EXPECT_NE(component->getBusInfo(kAudio, kOutput, 1, bus), kResultOk);

  SpeakerArrangement stereo = kArrStereo, mono = kArrMono;
  EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
  EXPECT_EQ(processor->setBusArrangements(&mono, 1, &stereo, 1), kResultFalse);
  EXPECT_EQ(processor->setBusArrangements(&stereo, 1, &stereo, 0), kResultFalse);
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
  empty.inputParameterChanges = &changes;
  EXPECT_EQ(processor->process(empty), kResultOk);
  EXPECT_FLOAT_EQ(static_cast<float>(controller->getParamNormalized(2)), 0.5f);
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
      {18, "Gain Reduction", "dB", 0, ParameterInfo::kIsReadOnly},
  };
  ASSERT_EQ(controller->getParameterCount(), 9);
  for (int32 i = 0; i < 9; ++i) {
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
  EXPECT_NE(controller->getParameterInfo(9, info), kResultOk);
  EXPECT_NE(controller->getParameterInfo(-1, info), kResultOk);
}

TEST_F(Vst3Effect, TextsBothWaysInRealUnits) {
  struct Case {
    ParamID id;
    double normalized;
    const char* text;
  };
  const Case cases[] = {
      {1, 1.0, "On"},   {2, 0.5, "-30.0"},  {2, 0.0, "0.0"},  {3, 1.0, "10.00"}, {3, 0.0, "1.00"},
      {4, 0.0, "1.0"},  {4, 1.0, "1000.0"}, {5, 0.0, "50.0"}, {6, 0.0, "-20.0"}, {6, 1.0, "20.0"},
      {7, 1.0, "Peak"}, {8, 0.0, "IN"},     {8, 0.5, "OUT"},  {8, 1.0, "GR"},    {18, 0.5, "30.0"},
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
  std::vector<float> in(16), l(16), r(16);
  run(in.data(), in.data(), l.data(), r.data(), 16, &changes);
  Vst3Ptr<Stream> saved(new Stream);
  ASSERT_EQ(component->getState(saved.get()), kResultOk);
  EXPECT_EQ(saved->bytes.size(), 84u);

  Vst3Ptr<IComponent> other = create();
  Vst3Ptr<IEditController> otherController = other.query<IEditController>();
  Vst3Ptr<Handler> handler(new Handler);
  otherController->setComponentHandler(handler.get());
  ASSERT_EQ(other->setState(saved.get()), kResultOk);
  EXPECT_FLOAT_EQ(static_cast<float>(otherController->getParamNormalized(2)), 0.25f);
  EXPECT_DOUBLE_EQ(otherController->getParamNormalized(8), 0.5);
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
