#include "tools/Vst3HostObjects.h"

#include <cstring>

#include "bindings/vst3/Utf16.h"

namespace vst3host {

HostApplication* HostApplication::shared() {
  static HostApplication* const host = new HostApplication;
  host->addRef();
  return host;
}

tresult HostApplication::getName(String128 name) {
  copyUtf16("vsthost", name, 128);
  return kResultOk;
}

tresult HostApplication::createInstance(TUID cid, TUID iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  FUnknown* made = nullptr;
  if (IMessage::iid.matches(cid))
    made = static_cast<IMessage*>(new Message);
  else if (IAttributeList::iid.matches(cid))
    made = static_cast<IAttributeList*>(new AttributeList);
  if (made == nullptr) return kNoInterface;
  const tresult result = made->queryInterface(iid, obj);
  made->release();
  return result;
}

const AttributeList::Value* AttributeList::find(AttrID id, Value::Kind kind) const {
  if (id == nullptr) return nullptr;
  const auto it = values.find(id);
  return it != values.end() && it->second.kind == kind ? &it->second : nullptr;
}

template <class T>
tresult AttributeList::setNumber(AttrID id, Value::Kind kind, T Value::*field, T value) {
  if (id == nullptr) return kInvalidArgument;
  Value stored(kind);
  stored.*field = value;
  values.insert_or_assign(id, stored);
  return kResultOk;
}

template <class T>
tresult AttributeList::getNumber(AttrID id, Value::Kind kind, T Value::*field, T& value) const {
  const Value* found = find(id, kind);
  if (found == nullptr) return kResultFalse;
  value = found->*field;
  return kResultOk;
}

tresult AttributeList::setInt(AttrID id, int64 value) {
  return setNumber(id, Value::kInt, &Value::integer, value);
}

tresult AttributeList::getInt(AttrID id, int64& value) {
  return getNumber(id, Value::kInt, &Value::integer, value);
}

tresult AttributeList::setFloat(AttrID id, double value) {
  return setNumber(id, Value::kFloat, &Value::real, value);
}

tresult AttributeList::getFloat(AttrID id, double& value) {
  return getNumber(id, Value::kFloat, &Value::real, value);
}

tresult AttributeList::setString(AttrID id, const TChar* string) {
  if (id == nullptr || string == nullptr) return kInvalidArgument;
  Value stored(Value::kString);
  stored.text = string;
  values.insert_or_assign(id, stored);
  return kResultOk;
}

tresult AttributeList::getString(AttrID id, TChar* string, uint32 sizeInBytes) {
  const Value* found = find(id, Value::kString);
  const size_t room = sizeInBytes / sizeof(TChar);
  if (found == nullptr || string == nullptr || room == 0) return kResultFalse;
  const size_t length = found->text.size() < room - 1 ? found->text.size() : room - 1;
  std::memcpy(string, found->text.data(), length * sizeof(TChar));
  string[length] = 0;
  return kResultOk;
}

tresult AttributeList::setBinary(AttrID id, const void* data, uint32 sizeInBytes) {
  if (id == nullptr || (data == nullptr && sizeInBytes > 0)) return kInvalidArgument;
  Value stored(Value::kBinary);
  const char* bytes = static_cast<const char*>(data);
  stored.bytes.assign(bytes, bytes + sizeInBytes);
  values.insert_or_assign(id, stored);
  return kResultOk;
}

tresult AttributeList::getBinary(AttrID id, const void*& data, uint32& sizeInBytes) {
  const Value* found = find(id, Value::kBinary);
  if (found == nullptr) return kResultFalse;
  data = found->bytes.data();
  sizeInBytes = static_cast<uint32>(found->bytes.size());
  return kResultOk;
}

Message::Message() : attributes(new AttributeList) {}

tresult MemoryStream::read(void* buffer, int32 numBytes, int32* numBytesRead) {
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  const size_t left = position < data.size() ? data.size() - position : 0;
  const size_t count = static_cast<size_t>(numBytes) < left ? static_cast<size_t>(numBytes) : left;
  if (count > 0) std::memcpy(buffer, data.data() + position, count);
  position += count;
  if (numBytesRead != nullptr) *numBytesRead = static_cast<int32>(count);
  return kResultOk;
}

tresult MemoryStream::write(void* buffer, int32 numBytes, int32* numBytesWritten) {
  if (numBytes < 0 || (buffer == nullptr && numBytes > 0)) return kInvalidArgument;
  if (position + numBytes > data.size()) data.resize(position + numBytes);
  if (numBytes > 0) std::memcpy(data.data() + position, buffer, numBytes);
  position += numBytes;
  if (numBytesWritten != nullptr) *numBytesWritten = numBytes;
  return kResultOk;
}

tresult MemoryStream::seek(int64 pos, int32 mode, int64* result) {
  const int64 base = mode == kIBSeekSet   ? 0
                     : mode == kIBSeekCur ? static_cast<int64>(position)
                     : mode == kIBSeekEnd ? static_cast<int64>(data.size())
                                          : -1;
  if (base < 0 || base + pos < 0) return kInvalidArgument;
  position = static_cast<size_t>(base + pos);
  if (result != nullptr) *result = static_cast<int64>(position);
  return kResultOk;
}

tresult MemoryStream::tell(int64* pos) {
  if (pos == nullptr) return kInvalidArgument;
  *pos = static_cast<int64>(position);
  return kResultOk;
}

tresult ParamValueQueue::getPoint(int32 index, int32& sampleOffset, ParamValue& value) {
  if (index < 0 || index >= getPointCount()) return kInvalidArgument;
  sampleOffset = points[index].first;
  value = points[index].second;
  return kResultOk;
}

tresult ParamValueQueue::addPoint(int32 sampleOffset, ParamValue value, int32& index) {
  // Points stay in offset order; a second point at the same offset replaces the first.
  size_t at = 0;
  while (at < points.size() && points[at].first < sampleOffset) ++at;
  if (at < points.size() && points[at].first == sampleOffset)
    points[at].second = value;
  else
    points.insert(points.begin() + at, {sampleOffset, value});
  index = static_cast<int32>(at);
  return kResultOk;
}

IParamValueQueue* ParameterChanges::getParameterData(int32 index) {
  if (index < 0 || index >= getParameterCount()) return nullptr;
  return queues[index].get();
}

IParamValueQueue* ParameterChanges::addParameterData(const ParamID& id, int32& index) {
  for (size_t i = 0; i < used; ++i) {
    if (queues[i]->getParameterId() != id) continue;
    index = static_cast<int32>(i);
    return queues[i].get();
  }
  if (used < queues.size())
    queues[used]->reuse(id);
  else
    queues.emplace_back(new ParamValueQueue(id));
  index = static_cast<int32>(used++);
  return queues[index].get();
}

}  // namespace vst3host
