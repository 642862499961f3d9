// vsthost info <plugin>: the plug-in's identity and every parameter, as a host sees them.
#include <cstdio>
#include <string>

#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/HostedPlugin.h"
#include "tools/PluginIdentity.h"
#include "tools/Vst3Commands.h"
#include "tools/Vst3HostedPlugin.h"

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

std::string decodeFlags(VstInt32 flags) {
  std::string text;
  VstInt32 known = 0;
  for (const FlagName& flag : kFlagNames) {
    known |= flag.bit;
    if (flags & flag.bit) text += (text.empty() ? "" : " ") + std::string(flag.name);
  }
  if (flags & ~known) {
    char rest[32];
    std::snprintf(rest, sizeof rest, "%s0x%x", text.empty() ? "" : " ",
                  static_cast<unsigned>(flags & ~known));
    text += rest;
  }
  return text.empty() ? "none" : text;
}

}  // namespace

int runInfo(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2, {}, error)) return fail(error.c_str(), 2);
  if (arguments.positional().size() != 1) return fail("usage: vsthost info <plugin>", 2);
  if (Vst3HostedPlugin::isVst3Path(arguments.positional()[0])) return runVst3Info(arguments.positional()[0]);

  HostedPlugin plugin;
  if (!plugin.load(arguments.positional()[0], error)) return fail(error.c_str());

  const VstIntPtr category = plugin.category();
  const bool namedCategory =
      category >= 0 && category < static_cast<VstIntPtr>(sizeof kCategoryNames / sizeof kCategoryNames[0]);
  std::printf("file:           %s\n", arguments.positional()[0].c_str());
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
  std::printf("flags:          %s\n", decodeFlags(plugin.flags()).c_str());

  if (plugin.numParams() > 0) {
    std::printf("\n%5s  %-24s %-16s %-10s %s\n", "index", "name", "display", "label", "value");
    for (int i = 0; i < plugin.numParams(); ++i) {
      std::printf("%5d  %-24s %-16s %-10s %.6f\n", i, plugin.parameterName(i).c_str(),
                  plugin.parameterDisplay(i).c_str(), plugin.parameterLabel(i).c_str(),
                  plugin.getParameter(i));
    }
  }
  return 0;
}
