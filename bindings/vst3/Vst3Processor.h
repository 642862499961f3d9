// The audio side of a plug-in: IComponent (buses, activation, state) and IAudioProcessor (setup
// and the process call), with the records the process call carries and the parameter-change and
// event queues the host passes in it.
#pragma once

#include "bindings/vst3/Vst3Base.h"

#if defined(_WIN32)
#pragma pack(push, 8)
#endif

namespace vst3 {

using ParamID = uint32;
using ParamValue = double;
using SampleRate = double;
using Sample32 = float;
using Sample64 = double;
/// One bit per speaker; the lowest two are left and right.
using SpeakerArrangement = uint64;

constexpr SpeakerArrangement kSpeakerL = 1 << 0;
constexpr SpeakerArrangement kSpeakerR = 1 << 1;
constexpr SpeakerArrangement kArrMono = 1 << 19;  // the centre speaker alone
constexpr SpeakerArrangement kArrStereo = kSpeakerL | kSpeakerR;

enum MediaTypes : int32 { kAudio = 0, kEvent = 1 };
enum BusDirections : int32 { kInput = 0, kOutput = 1 };
enum BusTypes : int32 { kMain = 0, kAux = 1 };
enum IoModes : int32 { kSimple = 0, kAdvanced = 1, kOfflineProcessing = 2 };
enum ProcessModes : int32 { kRealtime = 0, kPrefetch = 1, kOffline = 2 };
enum SymbolicSampleSizes : int32 { kSample32 = 0, kSample64 = 1 };

struct BusInfo {
  enum BusFlags : uint32 { kDefaultActive = 1 << 0, kIsControlVoltage = 1 << 1 };
  int32 mediaType;
  int32 direction;
  int32 channelCount;
  String128 name;
  int32 busType;
  uint32 flags;
};
static_assert(sizeof(BusInfo) == 276 && offsetof(BusInfo, busType) == 268, "BusInfo layout");

struct RoutingInfo {
  int32 mediaType;
  int32 busIndex;
  int32 channel;
};
static_assert(sizeof(RoutingInfo) == 12, "RoutingInfo layout");

/// The processing object. Main thread unless said otherwise.
class IComponent : public IPluginBase {
public:
  using Parent = IPluginBase;
  static constexpr Uid iid = Uid::fromNumbers(0xE831FF31, 0xF2D54301, 0x928EBBEE, 0x25697802);
  /// The class of the controller to create beside it; kResultFalse when it edits itself.
  virtual tresult VST3_API getControllerClassId(TUID classId) = 0;
  /// Before initialize, if at all.
  virtual tresult VST3_API setIoMode(int32 mode) = 0;
  virtual int32 VST3_API getBusCount(int32 type, int32 dir) = 0;
  virtual tresult VST3_API getBusInfo(int32 type, int32 dir, int32 index, BusInfo& bus) = 0;
  virtual tresult VST3_API getRoutingInfo(RoutingInfo& inInfo, RoutingInfo& outInfo) = 0;
  /// While inactive.
  virtual tresult VST3_API activateBus(int32 type, int32 dir, int32 index, TBool state) = 0;
  /// After setupProcessing; the plug-in allocates and resets here.
  virtual tresult VST3_API setActive(TBool state) = 0;
  /// Restores the state getState wrote; any time outside process.
  virtual tresult VST3_API setState(IBStream* state) = 0;
  virtual tresult VST3_API getState(IBStream* state) = 0;
};

struct ProcessSetup {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 maxSamplesPerBlock;
  SampleRate sampleRate;
};
static_assert(sizeof(ProcessSetup) == 24 && offsetof(ProcessSetup, sampleRate) == 16, "ProcessSetup layout");

/// One bus's channels for one process call. silenceFlags: bit c set means channel c is silent
/// (inputs: the host says so; outputs: the plug-in says so).
struct AudioBusBuffers {
  int32 numChannels;
  uint64 silenceFlags;
  union {
    Sample32** channelBuffers32;
    Sample64** channelBuffers64;
  };
};
static_assert(sizeof(AudioBusBuffers) == 24 && offsetof(AudioBusBuffers, silenceFlags) == 8 &&
                  offsetof(AudioBusBuffers, channelBuffers32) == 16,
              "AudioBusBuffers layout");

/// One value change at a sample offset in the block. [audio thread, within process]
class IParamValueQueue : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x01263A18, 0xED074F6F, 0x98C9D356, 0x4686F9BA);
  virtual ParamID VST3_API getParameterId() = 0;
  virtual int32 VST3_API getPointCount() = 0;
  virtual tresult VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) = 0;
  virtual tresult VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) = 0;
};

/// The changed parameters of one block, a queue each. [audio thread, within process]
class IParameterChanges : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0xA4779663, 0x0BB64A56, 0xB44384A8, 0x466FEB9D);
  virtual int32 VST3_API getParameterCount() = 0;
  virtual IParamValueQueue* VST3_API getParameterData(int32 index) = 0;
  virtual IParamValueQueue* VST3_API addParameterData(const ParamID& id, int32& index) = 0;
};

/// A note or other event; this binding passes event lists but never reads one, so the record
/// stays opaque.
struct Event;

/// The events of one block. [audio thread, within process]
class IEventList : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x3A2C4214, 0x346349FE, 0xB2C4F397, 0xB9695A44);
  virtual int32 VST3_API getEventCount() = 0;
  virtual tresult VST3_API getEvent(int32 index, Event& e) = 0;
  virtual tresult VST3_API addEvent(Event& e) = 0;
};

/// The transport; this binding passes none (null), as an offline host may.
struct ProcessContext;

struct ProcessData {
  int32 processMode;
  int32 symbolicSampleSize;
  int32 numSamples;
  int32 numInputs;
  int32 numOutputs;
  AudioBusBuffers* inputs;
  AudioBusBuffers* outputs;
  IParameterChanges* inputParameterChanges;
  IParameterChanges* outputParameterChanges;
  IEventList* inputEvents;
  IEventList* outputEvents;
  ProcessContext* processContext;
};
static_assert(sizeof(void*) == 8 ? (sizeof(ProcessData) == 80 && offsetof(ProcessData, inputs) == 24)
                                 : (sizeof(ProcessData) == 48 && offsetof(ProcessData, inputs) == 20),
              "ProcessData layout");

/// The audio processing of the component (queried from it).
class IAudioProcessor : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x42043F99, 0xB7DA453C, 0xA569E79D, 0x9AAEC33D);
  /// [main thread, inactive] kResultTrue if the plug-in takes these arrangements.
  virtual tresult VST3_API setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                              SpeakerArrangement* outputs, int32 numOuts) = 0;
  virtual tresult VST3_API getBusArrangement(int32 dir, int32 index, SpeakerArrangement& arr) = 0;
  virtual tresult VST3_API canProcessSampleSize(int32 symbolicSampleSize) = 0;
  virtual uint32 VST3_API getLatencySamples() = 0;
  /// [main thread, inactive] The mode, sample size, largest block and rate of what follows.
  virtual tresult VST3_API setupProcessing(ProcessSetup& setup) = 0;
  /// [audio thread or main thread, active] Before the first process and after the last one.
  virtual tresult VST3_API setProcessing(TBool state) = 0;
  /// [audio thread, active and processing] One block.
  virtual tresult VST3_API process(ProcessData& data) = 0;
  virtual uint32 VST3_API getTailSamples() = 0;
};

}  // namespace vst3

#if defined(_WIN32)
#pragma pack(pop)
#endif
