// The vsthost commands for a VST3 bundle (a path ending in ".vst3"), beside the VST 2.4 ones.
#pragma once

#include <string>
#include <vector>

class Vst3HostedPlugin;

/// vsthost info on a bundle: the factory, the class, the buses and every parameter.
int runVst3Info(const std::string& path);
/// Every "NAME_OR_INDEX=VALUE" of --set (a title in any case, or an index; a normalised value),
/// set in order; nothing is set if one is wrong. On failure returns false with error.
bool applyVst3Sets(const std::vector<std::string>& texts, Vst3HostedPlugin& plugin, std::string& error);
