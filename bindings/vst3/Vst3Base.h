// The module's base interfaces: FUnknown, the plug-in factory in its three versions and their
// info records, IPluginBase and IBStream. Every method is called through a vtable in the order
// declared here; a new version of an interface only appends methods.
#pragma once

#include "bindings/vst3/Vst3Types.h"

#if defined(_WIN32)
#pragma pack(push, 8)
#endif

namespace vst3 {

/// The root of every interface. Any thread; the object's own rules say which.
class FUnknown {
public:
  static constexpr Uid iid = Uid::fromNumbers(0x00000000, 0x00000000, 0xC0000000, 0x00000046);
  /// The interface iid of this object in *obj with a reference added (kResultOk), or null and
  /// kNoInterface.
  virtual tresult VST3_API queryInterface(const TUID iid, void** obj) = 0;
  /// Adds a reference; returns the new count. A new object starts at 1.
  virtual uint32 VST3_API addRef() = 0;
  /// Drops a reference; the object deletes itself at 0. Returns the new count.
  virtual uint32 VST3_API release() = 0;
};

/// Initialised and terminated once per object, on the main thread.
class IPluginBase : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);
  /// [main thread] First call after creation; context is the host (IHostApplication), which the
  /// object may keep until terminate.
  virtual tresult VST3_API initialize(FUnknown* context) = 0;
  /// [main thread] Last call before the final release; the object drops the host context.
  virtual tresult VST3_API terminate() = 0;
};

/// A byte stream the host owns (state saving and loading). The caller's thread, only during the
/// call that was given the stream.
class IBStream : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);
  enum SeekMode : int32 { kIBSeekSet = 0, kIBSeekCur = 1, kIBSeekEnd = 2 };
  /// Up to numBytes into buffer; the count actually read in *numBytesRead (if not null).
  virtual tresult VST3_API read(void* buffer, int32 numBytes, int32* numBytesRead) = 0;
  virtual tresult VST3_API write(void* buffer, int32 numBytes, int32* numBytesWritten) = 0;
  virtual tresult VST3_API seek(int64 pos, int32 mode, int64* result) = 0;
  virtual tresult VST3_API tell(int64* pos) = 0;
};

/// The factory's identity.
struct PFactoryInfo {
  enum FactoryFlags : int32 {
    kNoFlags = 0,
    kClassesDiscardable = 1 << 0,
    kLicenseCheck = 1 << 1,
    kComponentNonDiscardable = 1 << 3,
    kUnicode = 1 << 4,
  };
  static constexpr int kURLSize = 256;
  static constexpr int kEmailSize = 128;
  static constexpr int kNameSize = 64;
  char8 vendor[kNameSize];
  char8 url[kURLSize];
  char8 email[kEmailSize];
  int32 flags;
};
static_assert(sizeof(PFactoryInfo) == 452, "PFactoryInfo layout");
static_assert(offsetof(PFactoryInfo, flags) == 448, "PFactoryInfo layout");

/// One class of the module (the first version: ASCII texts).
struct PClassInfo {
  static constexpr int32 kManyInstances = 0x7FFFFFFF;
  static constexpr int kCategorySize = 32;
  static constexpr int kNameSize = 64;
  char cid[16];
  int32 cardinality;
  char8 category[kCategorySize];
  char8 name[kNameSize];
};
static_assert(sizeof(PClassInfo) == 116, "PClassInfo layout");
static_assert(offsetof(PClassInfo, category) == 20 && offsetof(PClassInfo, name) == 52, "PClassInfo layout");

/// One class with its sub-categories ("Fx|Dynamics"), vendor and version, ASCII.
struct PClassInfo2 {
  static constexpr int kVendorSize = 64;
  static constexpr int kVersionSize = 64;
  static constexpr int kSubCategoriesSize = 128;
  char cid[16];
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char8 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[kSubCategoriesSize];
  char8 vendor[kVendorSize];
  char8 version[kVersionSize];
  char8 sdkVersion[kVersionSize];
};
static_assert(sizeof(PClassInfo2) == 440, "PClassInfo2 layout");
static_assert(offsetof(PClassInfo2, classFlags) == 116 && offsetof(PClassInfo2, subCategories) == 120 &&
                  offsetof(PClassInfo2, sdkVersion) == 376,
              "PClassInfo2 layout");

/// The same with its name, vendor and versions in UTF-16.
struct PClassInfoW {
  char cid[16];
  int32 cardinality;
  char8 category[PClassInfo::kCategorySize];
  char16 name[PClassInfo::kNameSize];
  uint32 classFlags;
  char8 subCategories[PClassInfo2::kSubCategoriesSize];
  char16 vendor[PClassInfo2::kVendorSize];
  char16 version[PClassInfo2::kVersionSize];
  char16 sdkVersion[PClassInfo2::kVersionSize];
};
static_assert(sizeof(PClassInfoW) == 696, "PClassInfoW layout");
static_assert(offsetof(PClassInfoW, name) == 52 && offsetof(PClassInfoW, classFlags) == 180 &&
                  offsetof(PClassInfoW, vendor) == 312 && offsetof(PClassInfoW, sdkVersion) == 568,
              "PClassInfoW layout");

/// What GetPluginFactory returns: the module's classes, and instances of them. Main thread.
class IPluginFactory : public FUnknown {
public:
  using Parent = FUnknown;
  static constexpr Uid iid = Uid::fromNumbers(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);
  virtual tresult VST3_API getFactoryInfo(PFactoryInfo* info) = 0;
  virtual int32 VST3_API countClasses() = 0;
  virtual tresult VST3_API getClassInfo(int32 index, PClassInfo* info) = 0;
  /// A new instance of class cid, as interface iid, in *obj (its count at 1).
  virtual tresult VST3_API createInstance(FIDString cid, FIDString iid, void** obj) = 0;
};

class IPluginFactory2 : public IPluginFactory {
public:
  using Parent = IPluginFactory;
  static constexpr Uid iid = Uid::fromNumbers(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);
  virtual tresult VST3_API getClassInfo2(int32 index, PClassInfo2* info) = 0;
};

class IPluginFactory3 : public IPluginFactory2 {
public:
  using Parent = IPluginFactory2;
  static constexpr Uid iid = Uid::fromNumbers(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);
  virtual tresult VST3_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
  /// The host's context for the factory's own use (IHostApplication); may be called again.
  virtual tresult VST3_API setHostContext(FUnknown* context) = 0;
};

/// The category of an audio processor class, and of the controller class that edits it.
constexpr const char kVstAudioEffectClass[] = "Audio Module Class";
constexpr const char kVstComponentControllerClass[] = "Component Controller Class";

}  // namespace vst3

#if defined(_WIN32)
#pragma pack(pop)
#endif
