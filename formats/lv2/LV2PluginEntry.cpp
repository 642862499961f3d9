// The DSP library's one export: the descriptor that hands the host CVeltranLV2Plugin.
#include <lv2/core/lv2.h>

#include <new>

#include "formats/lv2/CVeltranLV2Plugin.h"
#include "formats/lv2/LV2URIs.h"

namespace {

CVeltranLV2Plugin* pluginOf(LV2_Handle handle) {
  return static_cast<CVeltranLV2Plugin*>(handle);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const*) {
  return new (std::nothrow) CVeltranLV2Plugin(rate);
}

void connectPort(LV2_Handle handle, uint32_t port, void* data) {
  pluginOf(handle)->connectPort(port, data);
}
void activate(LV2_Handle handle) {
  pluginOf(handle)->activate();
}
void run(LV2_Handle handle, uint32_t frames) {
  pluginOf(handle)->run(frames);
}
void deactivate(LV2_Handle) {}
void cleanup(LV2_Handle handle) {
  delete pluginOf(handle);
}
const void* extensionData(const char*) {
  return nullptr;
}

const LV2_Descriptor kDescriptor = {lv2uris::kPlugin, instantiate, connectPort,  activate, run,
                                    deactivate,       cleanup,     extensionData};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
