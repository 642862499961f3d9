// The objects a VST3 host hands to a plug-in: itself as IHostApplication (which also makes
// messages for a component and controller that talk through their connection), a component
// handler, a memory stream for state, and the process call's parameter changes and (empty) event
// list. The tool runs on one thread, so none of them locks.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "bindings/vst3/Vst3Controller.h"
#include "bindings/vst3/Vst3Object.h"

namespace vst3host {

using namespace vst3;

class HostApplication : public Vst3Object<IHostApplication> {
public:
  /// The process's one host object, with a reference for the caller. It is never deleted: a
  /// plug-in may keep the context it was given past terminate and past its factory (DPF's do),
  /// and the host outlives every module.
  static HostApplication* shared();

  tresult VST3_API getName(String128 name) override;
  /// Makes IMessage and IAttributeList objects; nothing else.
  tresult VST3_API createInstance(TUID cid, TUID iid, void** obj) override;
};

class AttributeList : public Vst3Object<IAttributeList> {
public:
  tresult VST3_API setInt(AttrID id, int64 value) override;
  tresult VST3_API getInt(AttrID id, int64& value) override;
  tresult VST3_API setFloat(AttrID id, double value) override;
  tresult VST3_API getFloat(AttrID id, double& value) override;
  tresult VST3_API setString(AttrID id, const TChar* string) override;
  tresult VST3_API getString(AttrID id, TChar* string, uint32 sizeInBytes) override;
  tresult VST3_API setBinary(AttrID id, const void* data, uint32 sizeInBytes) override;
  tresult VST3_API getBinary(AttrID id, const void*& data, uint32& sizeInBytes) override;

private:
  struct Value {
    enum Kind { kInt, kFloat, kString, kBinary };
    explicit Value(Kind kind) : kind(kind) {}
    Kind kind;
    int64 integer = 0;
    double real = 0.0;
    std::u16string text;
    std::vector<char> bytes;
  };
  const Value* find(AttrID id, Value::Kind kind) const;
  /// setInt and setFloat, getInt and getFloat: field is where a Value of kind keeps the number.
  template <class T>
  tresult setNumber(AttrID id, Value::Kind kind, T Value::*field, T value);
  template <class T>
  tresult getNumber(AttrID id, Value::Kind kind, T Value::*field, T& value) const;
  std::map<std::string, Value> values;
};

class Message : public Vst3Object<IMessage> {
public:
  Message();
  FIDString VST3_API getMessageID() override { return id.c_str(); }
  void VST3_API setMessageID(FIDString newId) override { id = newId != nullptr ? newId : ""; }
  IAttributeList* VST3_API getAttributes() override { return attributes.get(); }

private:
  std::string id;
  Vst3Ptr<AttributeList> attributes;
};

/// Accepts the controller's edits and restart requests; an offline host has no one to show them.
class ComponentHandler : public Vst3Object<IComponentHandler> {
public:
  tresult VST3_API beginEdit(ParamID) override { return kResultOk; }
  tresult VST3_API performEdit(ParamID, ParamValue) override { return kResultOk; }
  tresult VST3_API endEdit(ParamID) override { return kResultOk; }
  tresult VST3_API restartComponent(int32) override { return kResultOk; }
};

/// A growable byte stream: what the component's getState writes, read back by the controller.
class MemoryStream : public Vst3Object<IBStream> {
public:
  tresult VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) override;
  tresult VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) override;
  tresult VST3_API seek(int64 pos, int32 mode, int64* result) override;
  tresult VST3_API tell(int64* pos) override;

private:
  std::vector<char> data;
  size_t position = 0;
};

class ParamValueQueue : public Vst3Object<IParamValueQueue> {
public:
  explicit ParamValueQueue(ParamID id) : id(id) {}
  ParamID VST3_API getParameterId() override { return id; }
  int32 VST3_API getPointCount() override { return static_cast<int32>(points.size()); }
  tresult VST3_API getPoint(int32 index, int32& sampleOffset, ParamValue& value) override;
  tresult VST3_API addPoint(int32 sampleOffset, ParamValue value, int32& index) override;
  /// Empty again, for another parameter (the points' room is kept).
  void reuse(ParamID newId) {
    id = newId;
    points.clear();
  }

private:
  ParamID id;
  std::vector<std::pair<int32, ParamValue>> points;
};

/// The changes of one block. Filled before process, cleared after it. Cleared queues are kept for
/// the next blocks, so that a plug-in reporting a value in every block (a meter) costs the host
/// no allocation per block.
class ParameterChanges : public Vst3Object<IParameterChanges> {
public:
  int32 VST3_API getParameterCount() override { return static_cast<int32>(used); }
  IParamValueQueue* VST3_API getParameterData(int32 index) override;
  IParamValueQueue* VST3_API addParameterData(const ParamID& id, int32& index) override;
  void clear() { used = 0; }

private:
  std::vector<Vst3Ptr<ParamValueQueue>> queues;
  size_t used = 0;
};

/// No notes: an effect host passes an empty list.
class EventList : public Vst3Object<IEventList> {
public:
  int32 VST3_API getEventCount() override { return 0; }
  tresult VST3_API getEvent(int32, Event&) override { return kInvalidArgument; }
  tresult VST3_API addEvent(Event&) override { return kResultFalse; }
};

}  // namespace vst3host
