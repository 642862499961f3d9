// vsthost info <bundle.vst3>: the factory, the audio effect class, its buses and every parameter.
#include <cctype>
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

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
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

bool applyVst3Sets(const std::vector<std::string>& texts, Vst3HostedPlugin& plugin, std::string& error) {
  std::vector<std::pair<int, float>> resolved;
  for (const std::string& text : texts) {
    const size_t equals = text.rfind('=');
    if (equals == std::string::npos || equals == 0) {
      error = "--set '" + text + "': expected NAME_OR_INDEX=VALUE";
      return false;
    }
    const std::string key = text.substr(0, equals);
    int found = -1;
    for (int i = 0; i < plugin.numParams() && found < 0; ++i)
      if (lower(plugin.parameterName(i)) == lower(key)) found = i;
    long long index = 0;
    if (found < 0 && parseInteger(key, 0, plugin.numParams() - 1, index)) found = static_cast<int>(index);
    double value = 0.0;
    if (found < 0) {
      error = "--set '" + text + "': the plug-in has no parameter named '" + key + "' (see 'vsthost info')";
      return false;
    }
    if (!parseNumber(text.substr(equals + 1), value) || value < 0.0 || value > 1.0) {
      error = "--set '" + text + "': the value must be a normalised number from 0 to 1";
      return false;
    }
    resolved.emplace_back(found, static_cast<float>(value));
  }
  for (const auto& [index, value] : resolved) plugin.setParameter(index, value);
  return true;
}
