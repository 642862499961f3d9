// The module's exported clap_entry and its plug-in factory: one plug-in, described by
// veltranClapDescriptor and made by CVeltranClapPlugin::create.
#include <cstring>

#include "bindings/clap/ClapAbi.h"
#include "formats/clap/CVeltranClapPlugin.h"
#include "formats/clap/ClapDescriptor.h"

namespace {

uint32_t CLAP_CALL pluginCount(const clap::PluginFactory*) {
  return 1;
}

const clap::PluginDescriptor* CLAP_CALL pluginDescriptor(const clap::PluginFactory*, uint32_t index) {
  return index == 0 ? &veltranClapDescriptor() : nullptr;
}

const clap::Plugin* CLAP_CALL createPlugin(const clap::PluginFactory*, const clap::Host* host,
                                           const char* id) {
  if (host == nullptr || id == nullptr || !clap::isCompatible(host->clap_version)) return nullptr;
  if (std::strcmp(id, veltranClapDescriptor().id) != 0) return nullptr;
  return CVeltranClapPlugin::create(host);
}

const clap::PluginFactory kFactory = {pluginCount, pluginDescriptor, createPlugin};

// Nothing is shared between instances yet, so a load needs no preparing.
bool CLAP_CALL moduleInit(const char*) {
  return true;
}

void CLAP_CALL moduleDeinit() {}

const void* CLAP_CALL moduleFactory(const char* id) {
  return id != nullptr && std::strcmp(id, clap::kPluginFactoryId) == 0 ? &kFactory : nullptr;
}

}  // namespace

extern "C" {
CLAP_EXPORT extern const clap::PluginEntry clap_entry;
const clap::PluginEntry clap_entry = {clap::kVersion, moduleInit, moduleDeinit, moduleFactory};
}
