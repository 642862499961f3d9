// Vst3Object<I...>: reference counting and queryInterface for an object that implements the
// interfaces I... (each with its ancestors, FUnknown through the first). A new object has one
// reference, its creator's; the last release deletes it. The count is atomic: hosts add and drop
// references from several threads.
#pragma once

#include <atomic>
#include <type_traits>

#include "bindings/vst3/Vst3Base.h"

namespace vst3 {

namespace detail {

/// The object as interface I or one of I's ancestors whose iid is iid; null if none is.
template <class I>
FUnknown* findInterface(I* object, const char* iid) {
  if (I::iid.matches(iid)) return object;
  if constexpr (!std::is_same_v<I, FUnknown>) return findInterface<typename I::Parent>(object, iid);
  return nullptr;
}

}  // namespace detail

template <class... Interfaces>
class Vst3Object : public Interfaces... {
public:
  Vst3Object() = default;
  Vst3Object(const Vst3Object&) = delete;
  Vst3Object& operator=(const Vst3Object&) = delete;

  tresult VST3_API queryInterface(const TUID iid, void** obj) override {
    if (obj == nullptr) return kInvalidArgument;
    FUnknown* found = nullptr;
    // The first interface listed that answers: so FUnknown is always the first one's.
    ((found = found != nullptr ? found : detail::findInterface<Interfaces>(this, iid)), ...);
    *obj = found;
    if (found == nullptr) return kNoInterface;
    found->addRef();
    return kResultOk;
  }
  uint32 VST3_API addRef() override { return ++references; }
  uint32 VST3_API release() override {
    const uint32 left = --references;
    if (left == 0) delete this;
    return left;
  }

protected:
  virtual ~Vst3Object() = default;

private:
  std::atomic<uint32> references{1};
};

/// Holds one reference to an interface and drops it when it goes.
template <class I>
class Vst3Ptr {
public:
  Vst3Ptr() = default;
  /// Takes over the reference that comes with object (a new object or a queryInterface result).
  explicit Vst3Ptr(I* object) : object(object) {}
  ~Vst3Ptr() { reset(); }
  Vst3Ptr(const Vst3Ptr&) = delete;
  Vst3Ptr& operator=(const Vst3Ptr&) = delete;
  Vst3Ptr(Vst3Ptr&& other) noexcept : object(other.object) { other.object = nullptr; }
  Vst3Ptr& operator=(Vst3Ptr&& other) noexcept {
    if (this != &other) {
      reset();
      object = other.object;
      other.object = nullptr;
    }
    return *this;
  }

  /// The interface J of what this holds, as a reference of its own (empty if it has none).
  template <class J>
  Vst3Ptr<J> query() const {
    void* result = nullptr;
    if (object == nullptr || object->queryInterface(J::iid.bytes, &result) != kResultOk) return Vst3Ptr<J>();
    return Vst3Ptr<J>(static_cast<J*>(result));
  }

  void reset() {
    if (object != nullptr) object->release();
    object = nullptr;
  }
  /// For an out parameter that hands over a reference: void** of a cleared holder.
  void** put() {
    reset();
    return reinterpret_cast<void**>(&object);
  }
  I* get() const { return object; }
  I* operator->() const { return object; }
  explicit operator bool() const { return object != nullptr; }

private:
  I* object = nullptr;
};

}  // namespace vst3
