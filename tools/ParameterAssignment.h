// One "--set NAME_OR_INDEX=VALUE" request, resolved against a loaded plug-in's parameters.
#pragma once

#include <string>
#include <vector>

class HostedPlugin;

class ParameterAssignment {
public:
  /// Resolves text against plugin. The key matches a parameter name case-insensitively (spaces
  /// around it ignored), then a symbol (LV2), before it is read as an index. The value is a normalised 0..1
  /// number in every format (CLAP: mapped across min..max, stepped parameters to the nearest step), or, where
  /// the format has plain values (CLAP, VST3, LV2), "plain:" and a number within the parameter's range. On
  /// failure returns false with a message in error.
  static bool resolve(const std::string& text, const HostedPlugin& plugin, ParameterAssignment& result,
                      std::string& error);
  /// Resolves every text, then sets them in command-line order; nothing is set if one fails.
  static bool applyAll(const std::vector<std::string>& texts, HostedPlugin& plugin, std::string& error);
  /// Prints one "set:" line per text (already applied): index, name, value asked for, value read
  /// back and the plug-in's display text.
  static void printApplied(const std::vector<std::string>& texts, const HostedPlugin& plugin);

  int index = 0;
  double value = 0.0;
  bool plain = false;  // value is plain, not normalised
};
