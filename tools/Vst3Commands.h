// The vsthost command for a VST3 bundle (a path ending in ".vst3") that reads more of it than
// HostedPlugin tells: its factory, class, buses and parameter flags.
#pragma once

#include <string>

/// vsthost info on a bundle: the factory, the class, the buses and every parameter.
int runVst3Info(const std::string& path);
