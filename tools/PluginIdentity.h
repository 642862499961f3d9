// How the tool names a plug-in in its reports.
#pragma once

#include <string>
#include <vector>

#include "bindings/vst2/VstAbi.h"

class HostedPlugin;

class PluginIdentity {
public:
  /// The four characters of a unique ID with its hex value, e.g. "'Vltr' (0x566c7472)"; bytes
  /// that are not printable show as '.'.
  static std::string formatUniqueID(VstInt32 id);
  /// "Effect name (vendor)", falling back to the product string or the file name.
  static std::string displayName(const HostedPlugin& plugin, const std::string& path);
  /// Every parameter as settingText gives it, in index order: what a picture's title says the
  /// plug-in was set to.
  static std::vector<std::string> settingTexts(const HostedPlugin& plugin);
  /// One parameter as "name display label" (label left out when empty), in the plug-in's own
  /// texts: the whole name where the format has one beside a short one, and a display text that is
  /// a bare number of many decimals ("9.999990") to four significant digits ("10").
  static std::string settingText(const HostedPlugin& plugin, int index);
  /// Whether the plug-in is our VST 2.4 library: its meters can then be read through getParameter
  /// 15 to 17.
  static bool isVeltran(const HostedPlugin& plugin);
};
