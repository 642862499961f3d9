// vsthost info <plugin>: the plug-in's identity and every parameter, as a host of its format sees
// them: a VST 2.4 library's effect record and dispatcher answers, a CLAP module's descriptor,
// features, ports and parameters with their value texts.
#include <cinttypes>
#include <cstdio>
#include <string>

#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/HostedClapPlugin.h"
#include "tools/HostedVst2Plugin.h"
#include "tools/PluginIdentity.h"
#include "tools/Vst3Commands.h"
#include "tools/Vst3HostedPlugin.h"
#if defined(VSTHOST_WITH_LV2)
#include "tools/HostedLv2Plugin.h"
#endif

namespace {

struct FlagName {
  VstInt32 bit;
  const char* name;
};

// The effect flags of VST 2.4, including the ones it deprecates, which older plug-ins still set.
const FlagName kFlagNames[] = {
    {1 << 0, "HasEditor"},
    {1 << 1, "HasClip"},
    {1 << 2, "HasVu"},
    {1 << 3, "CanMono"},
    {1 << 4, "CanReplacing"},
    {1 << 5, "ProgramChunks"},
    {1 << 8, "IsSynth"},
    {1 << 9, "NoSoundInStop"},
    {1 << 10, "ExtIsAsync"},
    {1 << 11, "ExtHasBuffer"},
    {1 << 12, "CanDoubleReplacing"},
};

const char* const kCategoryNames[] = {"unknown",     "effect",      "synth",       "analysis",
                                      "mastering",   "spacializer", "room effect", "surround effect",
                                      "restoration", "offline",     "shell",       "generator"};

// The names of a flag word's set bits, in the order of names, between separators; unknown bits
// in hex after them; none for no bit.
template <size_t N>
std::string decodeBits(uint32_t bits, const FlagName (&names)[N], const char* separator, const char* none) {
  std::string text;
  uint32_t known = 0;
  for (const FlagName& flag : names) {
    known |= static_cast<uint32_t>(flag.bit);
    if (bits & static_cast<uint32_t>(flag.bit))
      text += (text.empty() ? "" : separator) + std::string(flag.name);
  }
  if (bits & ~known) {
    char rest[32];
    std::snprintf(rest, sizeof rest, "%s0x%x", text.empty() ? "" : separator,
                  static_cast<unsigned>(bits & ~known));
    text += rest;
  }
  return text.empty() ? none : text;
}

// The key input, the channel counts and the latency of a CLAP or LV2 plug-in, as HostedPlugin
// tells them.
void printKeyAndChannels(const HostedPlugin& plugin) {
  std::printf("key input:      %s\n",
              plugin.keyChannels() > 0
                  ? (plugin.keyDescription() + ", " + std::to_string(plugin.keyChannels()) + " channel" +
                     (plugin.keyChannels() == 1 ? "" : "s"))
                        .c_str()
                  : "(none)");
  std::printf("inputs:         %d\n", plugin.numInputs());
  std::printf("outputs:        %d\n", plugin.numOutputs());
  std::printf("latency:        %d frames\n", plugin.initialDelay());
}

void printVst2(const std::string& path, const HostedVst2Plugin& plugin) {
  const VstIntPtr category = plugin.category();
  const bool namedCategory =
      category >= 0 && category < static_cast<VstIntPtr>(sizeof kCategoryNames / sizeof kCategoryNames[0]);
  std::printf("file:           %s\n", path.c_str());
  std::printf("format:         VST 2.4\n");
  std::printf("effect name:    %s\n", plugin.effectName().c_str());
  std::printf("vendor:         %s\n", plugin.vendorString().c_str());
  std::printf("product:        %s\n", plugin.productString().c_str());
  std::printf("vendor version: %ld\n", static_cast<long>(plugin.vendorVersion()));
  std::printf("effect version: %d\n", plugin.version());
  std::printf("VST version:    %ld\n", static_cast<long>(plugin.vstVersion()));
  std::printf("unique ID:      %s\n", PluginIdentity::formatUniqueID(plugin.uniqueID()).c_str());
  std::printf("category:       %s (%ld)\n", namedCategory ? kCategoryNames[category] : "other",
              static_cast<long>(category));
  std::printf("inputs:         %d\n", plugin.numInputs());
  std::printf("outputs:        %d\n", plugin.numOutputs());
  std::printf("programs:       %d (current: \"%s\")\n", plugin.numPrograms(), plugin.programName().c_str());
  std::printf("parameters:     %d\n", plugin.numParams());
  std::printf("latency:        %d frames\n", plugin.initialDelay());
  std::printf("tail size:      %ld\n", static_cast<long>(plugin.tailSize()));
  std::printf("flags:          %s\n",
              decodeBits(static_cast<uint32_t>(plugin.flags()), kFlagNames, " ", "none").c_str());

  if (plugin.numParams() > 0) {
    std::printf("\n%5s  %-24s %-16s %-10s %s\n", "index", "name", "display", "label", "value");
    for (int i = 0; i < plugin.numParams(); ++i) {
      std::printf("%5d  %-24s %-16s %-10s %.6f\n", i, plugin.parameterName(i).c_str(),
                  plugin.parameterDisplay(i).c_str(), plugin.parameterLabel(i).c_str(),
                  plugin.getParameter(i));
    }
  }
}

const FlagName kPortFlagNames[] = {
    {1 << 0, "main"}, {1 << 1, "64-bit"}, {1 << 2, "prefers-64-bit"}, {1 << 3, "common-sample-size"}};

// The parameter flags most worth seeing; the per-note, per-key and per-channel ones show in hex.
const FlagName kParamFlagNames[] = {
    {1 << 0, "stepped"}, {1 << 1, "periodic"},    {1 << 2, "hidden"},       {1 << 3, "read-only"},
    {1 << 4, "bypass"},  {1 << 5, "automatable"}, {1 << 10, "modulatable"}, {1 << 15, "requires-process"},
    {1 << 16, "enum"}};

std::string orNone(const char* text) {
  return text != nullptr && *text != 0 ? text : "(none)";
}

void printClapPorts(const char* title, const std::vector<clap::AudioPortInfo>& ports) {
  std::printf("%-16s%zu\n", title, ports.size());
  for (const clap::AudioPortInfo& port : ports) {
    std::printf("  port %-10u %-24s %u channel%s, type %s, flags %s", port.id, port.name, port.channel_count,
                port.channel_count == 1 ? "" : "s", orNone(port.port_type).c_str(),
                decodeBits(port.flags, kPortFlagNames, ",", "-").c_str());
    if (port.in_place_pair != clap::kInvalidId) std::printf(", in place with %u", port.in_place_pair);
    std::printf("\n");
  }
}

void printClap(const std::string& path, const HostedClapPlugin& plugin) {
  const clap::PluginDescriptor& descriptor = plugin.descriptor();
  const clap::Version& version = plugin.moduleVersion();
  std::string features;
  for (const char* const* feature = descriptor.features; feature != nullptr && *feature != nullptr; ++feature)
    features += (features.empty() ? "" : " ") + std::string(*feature);
  std::string extensions;
  for (const std::string& id : plugin.extensions()) extensions += (extensions.empty() ? "" : " ") + id;

  std::printf("file:           %s\n", path.c_str());
  std::printf("format:         CLAP %u.%u.%u (%u plug-in%s in the module, the first hosted)\n", version.major,
              version.minor, version.revision, plugin.pluginCount(), plugin.pluginCount() == 1 ? "" : "s");
  std::printf("id:             %s\n", orNone(descriptor.id).c_str());
  std::printf("name:           %s\n", orNone(descriptor.name).c_str());
  std::printf("vendor:         %s\n", orNone(descriptor.vendor).c_str());
  std::printf("version:        %s\n", orNone(descriptor.version).c_str());
  std::printf("url:            %s\n", orNone(descriptor.url).c_str());
  std::printf("manual:         %s\n", orNone(descriptor.manual_url).c_str());
  std::printf("support:        %s\n", orNone(descriptor.support_url).c_str());
  std::printf("description:    %s\n", orNone(descriptor.description).c_str());
  std::printf("features:       %s\n", features.empty() ? "(none)" : features.c_str());
  std::printf("extensions:     %s\n", extensions.empty() ? "(none)" : extensions.c_str());
  printClapPorts("audio inputs:", plugin.inputs());
  printClapPorts("audio outputs:", plugin.outputs());
  printKeyAndChannels(plugin);
  if (!plugin.hasTail())
    std::printf("tail:           (no tail extension)\n");
  else if (plugin.tailFrames() >= clap::kInfiniteTail)
    std::printf("tail:           infinite\n");
  else
    std::printf("tail:           %u frames\n", plugin.tailFrames());
  std::printf("parameters:     %d\n", plugin.numParams());

  if (plugin.numParams() > 0) {
    std::printf("\n%5s  %-10s %-24s %-16s %-12s %-12s %-12s %-8s %s\n", "index", "id", "name", "display",
                "min", "max", "default", "value", "flags");
    for (int i = 0; i < plugin.numParams(); ++i) {
      const clap::ParamInfo& info = plugin.parameterInfo(i);
      std::printf("%5d  %-10u %-24s %-16s %-12s %-12s %-12s %.6f %s\n", i, info.id, info.name,
                  plugin.parameterDisplay(i).c_str(), plugin.valueText(i, info.min_value).c_str(),
                  plugin.valueText(i, info.max_value).c_str(),
                  plugin.valueText(i, info.default_value).c_str(), plugin.getParameter(i),
                  decodeBits(info.flags, kParamFlagNames, ",", "-").c_str());
    }
    std::printf("\n%5s  %-24s %14s %14s %14s %14s\n", "index", "plain values:", "min", "max", "default",
                "value");
    for (int i = 0; i < plugin.numParams(); ++i) {
      const clap::ParamInfo& info = plugin.parameterInfo(i);
      std::printf("%5d  %-24s %14.6g %14.6g %14.6g %14.6g\n", i, info.name, info.min_value, info.max_value,
                  info.default_value, plugin.plainValue(i));
    }
  }
}

#if defined(VSTHOST_WITH_LV2)
const char* kindName(HostedLv2Plugin::Port::Kind kind) {
  using Port = HostedLv2Plugin::Port;
  switch (kind) {
    case Port::AudioIn:
      return "audio in";
    case Port::AudioOut:
      return "audio out";
    case Port::KeyIn:
      return "audio in, key";
    case Port::ControlIn:
      return "control in";
    case Port::ControlOut:
      return "control out";
    case Port::AtomIn:
      return "atom in";
    case Port::AtomOut:
      return "atom out";
    case Port::CvIn:
      return "CV in";
    case Port::CvOut:
      return "CV out";
    default:
      return "other";
  }
}

void printLv2(const std::string& path, const HostedLv2Plugin& plugin) {
  auto list = [](const std::vector<std::string>& items) {
    std::string text;
    for (const std::string& item : items) text += (text.empty() ? "" : " ") + item;
    return text.empty() ? std::string("(none)") : text;
  };
  std::printf("file:           %s\n", path.c_str());
  std::printf("format:         LV2 (%zu plug-in%s in the bundle, <%s> hosted)\n", plugin.pluginsInBundle(),
              plugin.pluginsInBundle() == 1 ? "" : "s", plugin.uri().c_str());
  std::printf("bundle:         %s\n", plugin.bundlePath().c_str());
  std::printf("uri:            %s\n", plugin.uri().c_str());
  std::printf("name:           %s\n", plugin.effectName().c_str());
  std::printf("author:         %s\n",
              plugin.vendorString().empty() ? "(none)" : plugin.vendorString().c_str());
  std::printf("class:          %s\n", plugin.className().c_str());
  std::printf("binary:         %s\n", plugin.binaryPath().c_str());
  std::printf("required:       %s\n", list(plugin.requiredFeatures()).c_str());
  std::printf("optional:       %s\n", list(plugin.optionalFeatures()).c_str());
  std::printf("ports:          %zu\n", plugin.ports().size());
  for (const HostedLv2Plugin::Port& port : plugin.ports()) {
    std::printf("  port %-3u %-20s %-28s %s%s%s\n", port.index, port.symbol.c_str(), port.name.c_str(),
                kindName(port.kind), port.optional ? ", connection optional" : "",
                port.reportsLatency ? ", reports latency" : "");
  }
  printKeyAndChannels(plugin);
  std::printf("parameters:     %d\n", plugin.numParams());
  if (plugin.numParams() > 0) {
    std::printf("\n%5s  %4s  %-16s %-24s %-16s %-8s %12s %12s %12s %s\n", "index", "port", "symbol", "name",
                "display", "label", "min", "max", "default", "value");
    for (int i = 0; i < plugin.numParams(); ++i) {
      const HostedLv2Plugin::Port& port = plugin.parameter(i);
      std::printf("%5d  %4u  %-16s %-24s %-16s %-8s %12g %12g %12g %.6f%s%s\n", i, port.index,
                  port.symbol.c_str(), port.name.c_str(), plugin.parameterDisplay(i).c_str(),
                  port.unit.c_str(), port.minimum, port.maximum, port.defaultValue, plugin.getParameter(i),
                  port.toggled   ? " toggled"
                  : port.integer ? " integer"
                                 : "",
                  port.logarithmic ? " logarithmic" : "");
    }
  }
}
#endif

}  // namespace

int runInfo(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2, {}, error)) return fail(error.c_str(), 2);
  if (arguments.positional().size() != 1) return fail("usage: vsthost info <plugin>", 2);

  const std::string& path = arguments.positional()[0];
  if (Vst3HostedPlugin::isVst3Path(path)) return runVst3Info(path);
  const std::unique_ptr<HostedPlugin> plugin = HostedPlugin::open(path, error);
  if (plugin == nullptr) return fail(error.c_str());
  if (const auto* clapPlugin = dynamic_cast<const HostedClapPlugin*>(plugin.get()))
    printClap(path, *clapPlugin);
#if defined(VSTHOST_WITH_LV2)
  else if (const auto* lv2Plugin = dynamic_cast<const HostedLv2Plugin*>(plugin.get()))
    printLv2(path, *lv2Plugin);
#endif
  else
    printVst2(path, dynamic_cast<const HostedVst2Plugin&>(*plugin));
  return 0;
}
