#include "tools/HostedVst2Plugin.h"

#include <cstring>
#include <vector>

#include "tools/PluginIdentity.h"

namespace {

// Host opcodes that plug-ins commonly ask but that the effect side never sends, so the shared
// ABI header does not carry them.
constexpr VstInt32 audioMasterGetVendorVersion = 34;
constexpr VstInt32 audioMasterGetLanguage = 38;
constexpr VstIntPtr kLanguageEnglish = 1;

constexpr char kHostVendor[] = "Halvo";
constexpr char kHostProduct[] = "vsthost";
constexpr VstIntPtr kHostVersion = 1000;

// The host's canDo answers: 1 for what this offline host really does, 0 (don't know) otherwise.
const char* const kHostCanDo[] = {"startStopProcess"};

// Plug-ins write past the documented text limits; every query gets this much room.
constexpr size_t kTextBufferBytes = 512;

using EntryProc = AEffect*(VSTCALLBACK*)(audioMasterCallback);

// The plug-in calls back during its entry, before the host could store itself in AEffect::user.
// One load at a time runs on the tool's single thread, so one pointer is enough.
HostedVst2Plugin* loadingPlugin = nullptr;

void copyText(void* destination, const char* text, size_t maxChars) {
  if (destination == nullptr) return;
  char* out = static_cast<char*>(destination);
  std::strncpy(out, text, maxChars);
  out[maxChars] = 0;
}

}  // namespace

HostedVst2Plugin::~HostedVst2Plugin() {
  unload();
}

bool HostedVst2Plugin::load(const std::string& path, std::string& error) {
  unload();
  if (!library.open(path)) {
    error = "cannot load plug-in library '" + path + "': " + library.error();
    return false;
  }
  void* entry = library.symbol("VSTPluginMain");
  if (entry == nullptr) entry = library.symbol("main");
  if (entry == nullptr) {
    error = "'" + path + "' is not a VST 2.4 plug-in: it exports neither VSTPluginMain nor main";
    library.close();
    return false;
  }
  loadingPlugin = this;
  AEffect* created = reinterpret_cast<EntryProc>(entry)(&HostedVst2Plugin::hostCallback);
  loadingPlugin = nullptr;
  if (created == nullptr) {
    error = "the plug-in's entry point in '" + path + "' returned no effect";
    library.close();
    return false;
  }
  if (created->magic != kEffectMagic) {
    // Not an AEffect we can trust: calling its dispatcher could jump anywhere, so no effClose.
    error = "the plug-in in '" + path + "' returned a record with a bad magic number";
    library.close();
    return false;
  }
  if (created->dispatcher == nullptr || created->getParameter == nullptr ||
      created->setParameter == nullptr ||
      (created->processReplacing == nullptr && created->process == nullptr) || created->numInputs < 0 ||
      created->numOutputs < 0 || created->numParams < 0) {
    error = "the plug-in in '" + path + "' returned an incomplete effect record";
    library.close();
    return false;
  }
  effect = created;
  effect->user = this;
  dispatch(effOpen);
  configure(currentSampleRate, currentBlockSize);
  return true;
}

void HostedVst2Plugin::configure(double sampleRate, int maxBlockSize) {
  currentSampleRate = sampleRate;
  currentBlockSize = maxBlockSize;
  dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(sampleRate));
  dispatch(effSetBlockSize, 0, maxBlockSize);
}

void HostedVst2Plugin::resume() {
  if (resumed) return;
  dispatch(effMainsChanged, 0, 1);
  dispatch(effStartProcess);
  resumed = true;
}

void HostedVst2Plugin::suspend() {
  if (!resumed) return;
  dispatch(effStopProcess);
  dispatch(effMainsChanged, 0, 0);
  resumed = false;
}

std::string HostedVst2Plugin::identifier() const {
  return "unique ID " + PluginIdentity::formatUniqueID(uniqueID());
}

bool HostedVst2Plugin::usesReplacing() const {
  return effect->processReplacing != nullptr &&
         ((effect->flags & effFlagsCanReplacing) || effect->process == nullptr);
}

void HostedVst2Plugin::process(float** inputs, float** outputs, int frames) {
  if (usesReplacing()) {
    effect->processReplacing(effect, inputs, outputs, frames);
    return;
  }
  for (int c = 0; c < effect->numOutputs; ++c) std::memset(outputs[c], 0, sizeof(float) * frames);
  effect->process(effect, inputs, outputs, frames);
}

void HostedVst2Plugin::unload() {
  if (effect != nullptr) {
    suspend();
    dispatch(effClose);
    effect = nullptr;
  }
  library.close();
}

VstIntPtr HostedVst2Plugin::dispatch(VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr,
                                     float opt) const {
  return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

std::string HostedVst2Plugin::parameterLongName(int index) const {
  VstParameterProperties properties{};
  if (dispatch(effGetParameterProperties, index, 0, &properties) != 1) return "";
  properties.label[sizeof properties.label - 1] = 0;
  return properties.label;
}

std::string HostedVst2Plugin::textQuery(VstInt32 opcode, VstInt32 index) const {
  std::vector<char> buffer(kTextBufferBytes, 0);
  dispatch(opcode, index, 0, buffer.data());
  buffer.back() = 0;
  return buffer.data();
}

VstIntPtr VSTCALLBACK HostedVst2Plugin::hostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index,
                                                     VstIntPtr value, void* ptr, float opt) {
  if (opcode == audioMasterVersion) return kVstVersion;
  HostedVst2Plugin* host = effect != nullptr && effect->user != nullptr
                               ? static_cast<HostedVst2Plugin*>(effect->user)
                               : loadingPlugin;
  if (host == nullptr) return 0;
  return host->answer(opcode, index, value, ptr, opt);
}

VstIntPtr HostedVst2Plugin::answer(VstInt32 opcode, VstInt32, VstIntPtr, void* ptr, float) {
  switch (opcode) {
    case audioMasterGetSampleRate:
      return static_cast<VstIntPtr>(currentSampleRate);
    case audioMasterGetBlockSize:
      return currentBlockSize;
    case audioMasterGetVendorString:
      copyText(ptr, kHostVendor, kVstMaxVendorStrLen);
      return 1;
    case audioMasterGetProductString:
      copyText(ptr, kHostProduct, kVstMaxProductStrLen);
      return 1;
    case audioMasterGetVendorVersion:
      return kHostVersion;
    case audioMasterGetLanguage:
      return kLanguageEnglish;
    case audioMasterCanDo:
      if (ptr == nullptr) return 0;
      for (const char* text : kHostCanDo)
        if (std::strcmp(static_cast<const char*>(ptr), text) == 0) return 1;
      return 0;
    default:
      // audioMasterGetTime among them: an offline host has no transport, so null.
      return 0;
  }
}
