// The module's factory: who made it, the one audio effect class "Veltran", and instances of it.
// Main thread. Each GetPluginFactory call hands out a factory of its own (the host releases it).
#pragma once

#include "bindings/vst3/Vst3Base.h"
#include "bindings/vst3/Vst3Object.h"

class Vst3Factory : public vst3::Vst3Object<vst3::IPluginFactory3> {
public:
  vst3::tresult VST3_API getFactoryInfo(vst3::PFactoryInfo* info) override;
  vst3::int32 VST3_API countClasses() override { return 1; }
  vst3::tresult VST3_API getClassInfo(vst3::int32 index, vst3::PClassInfo* info) override;
  vst3::tresult VST3_API getClassInfo2(vst3::int32 index, vst3::PClassInfo2* info) override;
  vst3::tresult VST3_API getClassInfoUnicode(vst3::int32 index, vst3::PClassInfoW* info) override;
  /// A new CVeltranVST3Effect (component and controller in one) as interface iid; kNoInterface
  /// for an interface it has none of, kInvalidArgument for another class, with *obj null.
  vst3::tresult VST3_API createInstance(vst3::FIDString cid, vst3::FIDString iid, void** obj) override;
  vst3::tresult VST3_API setHostContext(vst3::FUnknown*) override { return vst3::kResultOk; }
};
