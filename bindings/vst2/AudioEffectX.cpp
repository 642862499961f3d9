#include "bindings/vst2/AudioEffectX.h"

#include "bindings/vst2/AEffEditor.h"
#include "bindings/vst2/HostText.h"

VstIntPtr AudioEffectX::dispatcher(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
  using hosttext::copyToHost;
  char* text = static_cast<char*>(ptr);
  switch (opcode) {
    // [any non-audio thread]: whether the host may automate the parameter.
    case effCanBeAutomated:
      return canParameterBeAutomated(index) ? 1 : 0;
    // [any non-audio thread]: the host lists programs by index.
    case effGetProgramNameIndexed:
      return copyToHost(text, hosttext::kProgramNameBytes,
                        [&](char* s) {
                          if (!getProgramNameIndexed(static_cast<VstInt32>(value), index, s)) s[0] = 0x7f;
                        })
                 ? 1
                 : 0;
    // [any non-audio thread, often while scanning]: identity and capabilities.
    case effGetPlugCategory:
      return getPlugCategory();
    case effGetEffectName:
      return copyToHost(text, kVstMaxEffectNameLen, [&](char* s) { getEffectName(s); }) ? 1 : 0;
    case effGetVendorString:
      return copyToHost(text, kVstMaxVendorStrLen, [&](char* s) { getVendorString(s); }) ? 1 : 0;
    case effGetProductString:
      return copyToHost(text, kVstMaxProductStrLen, [&](char* s) { getProductString(s); }) ? 1 : 0;
    case effGetVendorVersion:
      return getVendorVersion();
    // [any non-audio thread]: ptr is the capability's NUL-terminated name.
    case effCanDo:
      return text ? canDo(text) : 0;
    // [any non-audio thread]: the tail in frames; 0 means the default, 1 no tail at all.
    case effGetTailSize:
      return getGetTailSize();
    // [main thread]: the host's own bypass; true if the effect takes it.
    case effSetBypass:
      return setBypass(value != 0) ? 1 : 0;
    case effGetVstVersion:
      return getVstVersion();
    // [ui thread, while open]: keys and knob mode go to the editor.
    case effEditKeyDown:
    case effEditKeyUp:
      if (editor) {
        VstKeyCode key{index, static_cast<unsigned char>(value), static_cast<unsigned char>(opt)};
        return (opcode == effEditKeyDown ? editor->onKeyDown(key) : editor->onKeyUp(key)) ? 1 : 0;
      }
      return 0;
    // [ui thread, for the extensions hosts send there]: index and value name the extension.
    case effVendorSpecific:
      return vendorSpecific(index, value, ptr, opt);
    case effSetEditKnobMode:
      return editor && editor->setKnobMode(static_cast<VstInt32>(value)) ? 1 : 0;
    default:
      return AudioEffect::dispatcher(opcode, index, value, ptr, opt);
  }
}
