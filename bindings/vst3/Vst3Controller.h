// The editing side: IEditController with its parameter records, the host's IComponentHandler and
// IHostApplication, and the connection between a component and its controller (IConnectionPoint,
// IMessage, IAttributeList). Main thread throughout.
#pragma once

#include "bindings/vst3/Vst3Processor.h"

#if defined(_WIN32)
#pragma pack(push, 8)
#endif

namespace vst3 {

class IPlugView;

struct ParameterInfo {
  enum ParameterFlags : int32 {
    kNoFlags = 0,
    kCanAutomate = 1 << 0,
    kIsReadOnly = 1 << 1,
    kIsWrapAround = 1 << 2,
    kIsList = 1 << 3,
    kIsHidden = 1 << 4,
    kIsProgramChange = 1 << 15,
    kIsBypass = 1 << 16,
  };
  ParamID id;
  String128 title;
  String128 shortTitle;
  String128 units;
  /// 0: continuous; 1: a toggle; n: n + 1 discrete values.
  int32 stepCount;
  ParamValue defaultNormalizedValue;
  int32 unitId;
  int32 flags;
};
static_assert(sizeof(ParameterInfo) == 792 && offsetof(ParameterInfo, units) == 516 &&
                  offsetof(ParameterInfo, defaultNormalizedValue) == 776 &&
                  offsetof(ParameterInfo, flags) == 788,
              "ParameterInfo layout");

/// The host's side of the controller: edits made in the plug-in's editor, and restart requests.
class IComponentHandler : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x93A0BEA3, 0x0BD045DB, 0x8E890B0C, 0xC1E46AC6);
  virtual tresult VST3_API beginEdit(ParamID id) = 0;
  virtual tresult VST3_API performEdit(ParamID id, ParamValue valueNormalized) = 0;
  virtual tresult VST3_API endEdit(ParamID id) = 0;
  virtual tresult VST3_API restartComponent(int32 flags) = 0;
};

/// The parameters as the host shows them, their texts, and the editor.
class IEditController : public IPluginBase {
public:
  using Parent = IPluginBase;
  static constexpr Uid iid = Uid::fromNumbers(0xDCD7BBE3, 0x7742448D, 0xA874AACC, 0x979C759E);
  /// The component's state (what its getState wrote), so the controller shows the same values.
  virtual tresult VST3_API setComponentState(IBStream* state) = 0;
  virtual tresult VST3_API setState(IBStream* state) = 0;
  virtual tresult VST3_API getState(IBStream* state) = 0;
  virtual int32 VST3_API getParameterCount() = 0;
  virtual tresult VST3_API getParameterInfo(int32 paramIndex, ParameterInfo& info) = 0;
  virtual tresult VST3_API getParamStringByValue(ParamID id, ParamValue valueNormalized,
                                                 String128 string) = 0;
  virtual tresult VST3_API getParamValueByString(ParamID id, TChar* string, ParamValue& valueNormalized) = 0;
  virtual ParamValue VST3_API normalizedParamToPlain(ParamID id, ParamValue valueNormalized) = 0;
  virtual ParamValue VST3_API plainParamToNormalized(ParamID id, ParamValue plainValue) = 0;
  virtual ParamValue VST3_API getParamNormalized(ParamID id) = 0;
  /// The controller's copy only; the host sends the processor the change in process.
  virtual tresult VST3_API setParamNormalized(ParamID id, ParamValue value) = 0;
  virtual tresult VST3_API setComponentHandler(IComponentHandler* handler) = 0;
  /// A new view ("editor"), or null; the host owns the reference.
  virtual IPlugView* VST3_API createView(FIDString name) = 0;
};

/// Named values carried by a message. AttrID is an ASCII key.
class IAttributeList : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x1E5F0AEB, 0xCC7F4533, 0xA2544011, 0x38AD5EE4);
  using AttrID = const char*;
  virtual tresult VST3_API setInt(AttrID id, int64 value) = 0;
  virtual tresult VST3_API getInt(AttrID id, int64& value) = 0;
  virtual tresult VST3_API setFloat(AttrID id, double value) = 0;
  virtual tresult VST3_API getFloat(AttrID id, double& value) = 0;
  virtual tresult VST3_API setString(AttrID id, const TChar* string) = 0;
  /// sizeInBytes is the room at string, in bytes.
  virtual tresult VST3_API getString(AttrID id, TChar* string, uint32 sizeInBytes) = 0;
  virtual tresult VST3_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) = 0;
  virtual tresult VST3_API getBinary(AttrID id, const void*& data, uint32& sizeInBytes) = 0;
};

/// A message between component and controller; the host creates them (IHostApplication).
class IMessage : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x936F033B, 0xC6C047DB, 0xBB0882F8, 0x13C1E613);
  virtual FIDString VST3_API getMessageID() = 0;
  virtual void VST3_API setMessageID(FIDString id) = 0;
  virtual IAttributeList* VST3_API getAttributes() = 0;
};

/// Each side of a split component/controller pair; the host connects the two after both are
/// initialised, and disconnects them before terminate.
class IConnectionPoint : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x70A4156F, 0x6E6E4026, 0x989148BF, 0xAA60D8D1);
  virtual tresult VST3_API connect(IConnectionPoint* other) = 0;
  virtual tresult VST3_API disconnect(IConnectionPoint* other) = 0;
  virtual tresult VST3_API notify(IMessage* message) = 0;
};

/// The host as the context of initialize: its name, and objects it creates for the plug-in
/// (IMessage, IAttributeList).
class IHostApplication : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x58E595CC, 0xDB2D4969, 0x8B6AAF8C, 0x36A664E5);
  virtual tresult VST3_API getName(String128 name) = 0;
  virtual tresult VST3_API createInstance(TUID cid, TUID iid, void** obj) = 0;
};

}  // namespace vst3

#if defined(_WIN32)
#pragma pack(pop)
#endif
