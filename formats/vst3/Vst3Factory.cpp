#include "formats/vst3/Vst3Factory.h"

#include <algorithm>
#include <cstring>

#include "bindings/vst3/Utf16.h"
#include "formats/vst3/CVeltranVST3Effect.h"
#include "formats/vst3/Vst3ClassIdentity.h"
#include "parameters/EffectIdentity.h"

using namespace vst3;

namespace {

// ASCII into a fixed field, cut to fit and terminated.
template <size_t N>
void copyField(char8 (&field)[N], const char* text) {
  const size_t length = std::min(std::strlen(text), N - 1);
  std::memcpy(field, text, length);
  field[length] = 0;
}

}  // namespace

tresult Vst3Factory::getFactoryInfo(PFactoryInfo* info) {
  if (info == nullptr) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  copyField(info->vendor, identity::kVendorName);
  copyField(info->url, VELTRAN_SITE_URL);
  info->flags = PFactoryInfo::kUnicode;
  return kResultOk;
}

tresult Vst3Factory::getClassInfo(int32 index, PClassInfo* info) {
  if (index != 0 || info == nullptr) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, vst3identity::kProcessorClassId.bytes, sizeof info->cid);
  info->cardinality = PClassInfo::kManyInstances;
  copyField(info->category, kVstAudioEffectClass);
  copyField(info->name, identity::kEffectName);
  return kResultOk;
}

tresult Vst3Factory::getClassInfo2(int32 index, PClassInfo2* info) {
  PClassInfo first{};
  if (info == nullptr || getClassInfo(index, &first) != kResultOk) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, first.cid, sizeof info->cid);
  info->cardinality = first.cardinality;
  copyField(info->category, first.category);
  copyField(info->name, first.name);
  copyField(info->subCategories, vst3identity::kSubCategories);
  copyField(info->vendor, identity::kVendorName);
  copyField(info->version, identity::kVersionText);
  copyField(info->sdkVersion, vst3identity::kSdkVersion);
  return kResultOk;
}

tresult Vst3Factory::getClassInfoUnicode(int32 index, PClassInfoW* info) {
  PClassInfo2 ascii{};
  if (info == nullptr || getClassInfo2(index, &ascii) != kResultOk) return kInvalidArgument;
  std::memset(info, 0, sizeof *info);
  std::memcpy(info->cid, ascii.cid, sizeof info->cid);
  info->cardinality = ascii.cardinality;
  copyField(info->category, ascii.category);
  copyUtf16(ascii.name, info->name, PClassInfo::kNameSize);
  copyField(info->subCategories, ascii.subCategories);
  copyUtf16(ascii.vendor, info->vendor, PClassInfo2::kVendorSize);
  copyUtf16(ascii.version, info->version, PClassInfo2::kVersionSize);
  copyUtf16(ascii.sdkVersion, info->sdkVersion, PClassInfo2::kVersionSize);
  return kResultOk;
}

tresult Vst3Factory::createInstance(FIDString cid, FIDString iid, void** obj) {
  if (obj == nullptr) return kInvalidArgument;
  *obj = nullptr;
  if (!vst3identity::kProcessorClassId.matches(cid)) return kInvalidArgument;
  CVeltranVST3Effect* created = new CVeltranVST3Effect;
  // The creator's reference is dropped: what queryInterface added is the caller's.
  const tresult result = created->queryInterface(iid, obj);
  created->release();
  return result;
}
