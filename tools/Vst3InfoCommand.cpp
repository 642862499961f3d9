// vsthost info <bundle.vst3>: the factory, the audio effect class, its buses and every parameter.
#include <cstdio>

#include "bindings/vst3/Utf16.h"
#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/Vst3Commands.h"
#include "tools/Vst3HostedPlugin.h"

namespace {

struct FlagName {
  vst3::int32 bit;
  const char* name;
};

const FlagName kParameterFlags[] = {
    {vst3::ParameterInfo::kCanAutomate, "automate"}, {vst3::ParameterInfo::kIsReadOnly, "read-only"},
    {vst3::ParameterInfo::kIsWrapAround, "wrap"},    {vst3::ParameterInfo::kIsList, "list"},
    {vst3::ParameterInfo::kIsHidden, "hidden"},      {vst3::ParameterInfo::kIsProgramChange, "program"},
    {vst3::ParameterInfo::kIsBypass, "bypass"},
};

std::string decodeFlags(vst3::int32 flags) {
  std::string text;
  for (const FlagName& flag : kParameterFlags)
    if (flags & flag.bit) text += (text.empty() ? "" : ",") + std::string(flag.name);
  return text.empty() ? "-" : text;
}

}  // namespace

int runVst3Info(const std::string& path) {
  Vst3HostedPlugin plugin;
  std::string error;
  if (!plugin.load(path, error)) return fail(error.c_str());
  const vst3::PFactoryInfo& factory = plugin.factoryInfo();
  std::printf("file:           %s\n", path.c_str());
  std::printf("module:         %s\n", Vst3HostedPlugin::modulePath(path).c_str());
  std::printf("factory vendor: %s\n", vst3::fixedText(factory.vendor, sizeof factory.vendor).c_str());
  std::printf("factory url:    %s\n", vst3::fixedText(factory.url, sizeof factory.url).c_str());
  std::printf("factory email:  %s\n", vst3::fixedText(factory.email, sizeof factory.email).c_str());
  std::printf("class name:     %s\n", plugin.effectName().c_str());
  std::printf("category:       %s\n", plugin.category().c_str());
  std::printf("subcategories:  %s\n", plugin.subCategories().c_str());
  std::printf("vendor:         %s\n", plugin.vendorString().c_str());
  std::printf("version:        %s\n", plugin.version().c_str());
  std::printf("SDK version:    %s\n", plugin.sdkVersion().c_str());
  std::printf("class ID:       %s\n", plugin.classId().c_str());
  std::printf("controller:     %s\n", !plugin.separateController() ? "the component itself"
                                      : plugin.connected()         ? "a class of its own, connected"
                                                                   : "a class of its own, not connected");
  for (const Vst3HostedPlugin::Bus& bus : plugin.buses())
    std::printf("%-15s \"%s\", %d channel%s, %s%s\n",
                bus.direction == vst3::kInput ? "input bus:" : "output bus:", bus.name.c_str(), bus.channels,
                bus.channels == 1 ? "" : "s", bus.main ? "main" : "aux", bus.active ? ", active" : "");
  std::printf("key input:      %s\n",
              plugin.keyChannels() > 0
                  ? (plugin.keyDescription() + ", " + std::to_string(plugin.keyChannels()) + " channel" +
                     (plugin.keyChannels() == 1 ? "" : "s") + ", inactive until routed")
                        .c_str()
                  : "(none)");
  std::printf("inputs:         %d\n", plugin.numInputs());
  std::printf("outputs:        %d\n", plugin.numOutputs());
  std::printf("latency:        %u frames\n", static_cast<unsigned>(plugin.latencySamples()));
  std::printf("tail:           %u frames\n", static_cast<unsigned>(plugin.tailSamples()));
  std::printf("parameters:     %d\n", plugin.numParams());
  if (plugin.numParams() > 0) {
    std::printf("\n%5s %10s  %-24s %-8s %9s %5s %-22s %s\n", "index", "id", "title", "units", "default",
                "steps", "flags", "value");
    for (int i = 0; i < plugin.numParams(); ++i) {
      const vst3::ParameterInfo& info = plugin.parameterInfo(i);
      std::printf("%5d %10u  %-24s %-8s %9.6f %5d %-22s %s\n", i, static_cast<unsigned>(info.id),
                  plugin.parameterName(i).c_str(), plugin.parameterLabel(i).c_str(),
                  info.defaultNormalizedValue, info.stepCount, decodeFlags(info.flags).c_str(),
                  plugin.parameterDisplay(i).c_str());
    }
  }
  return 0;
}
