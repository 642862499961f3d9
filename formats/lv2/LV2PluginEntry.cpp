// The DSP library's one export: the descriptor that hands the host CVeltranLV2Plugin, with the
// state interface.
#include <lv2/core/lv2.h>

#include <cstring>
#include <new>

#include "formats/lv2/CVeltranLV2Plugin.h"
#include "formats/lv2/LV2URIs.h"

namespace {

CVeltranLV2Plugin* pluginOf(LV2_Handle handle) {
  return static_cast<CVeltranLV2Plugin*>(handle);
}

LV2_Handle instantiate(const LV2_Descriptor*, double rate, const char*, const LV2_Feature* const* features) {
  return new (std::nothrow) CVeltranLV2Plugin(rate, features);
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
LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, uint32_t,
                      const LV2_Feature* const*) {
  return pluginOf(handle)->save(store, state);
}
LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                         uint32_t, const LV2_Feature* const*) {
  return pluginOf(handle)->restore(retrieve, state);
}

const LV2_State_Interface kStateInterface = {save, restore};

const void* extensionData(const char* uri) {
  return std::strcmp(uri, LV2_STATE__interface) == 0 ? &kStateInterface : nullptr;
}

const LV2_Descriptor kDescriptor = {lv2uris::kPlugin, instantiate, connectPort,  activate, run,
                                    deactivate,       cleanup,     extensionData};

}  // namespace

LV2_SYMBOL_EXPORT const LV2_Descriptor* lv2_descriptor(uint32_t index) {
  return index == 0 ? &kDescriptor : nullptr;
}
