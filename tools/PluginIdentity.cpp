#include "tools/PluginIdentity.h"

#include <cctype>
#include <cstdio>

#include "tools/HostedVst2Plugin.h"

std::string PluginIdentity::formatUniqueID(VstInt32 id) {
  const uint32_t bits = static_cast<uint32_t>(id);
  std::string text = "'";
  for (int shift = 24; shift >= 0; shift -= 8) {
    const unsigned char c = static_cast<unsigned char>(bits >> shift);
    text += std::isprint(c) ? static_cast<char>(c) : '.';
  }
  char hex[24];
  std::snprintf(hex, sizeof hex, "' (0x%08x)", bits);
  return text + hex;
}

std::string PluginIdentity::displayName(const HostedPlugin& plugin, const std::string& path) {
  std::string name = plugin.effectName();
  if (name.empty()) name = plugin.productString();
  if (name.empty()) {
    const size_t slash = path.rfind('/');
    name = slash == std::string::npos ? path : path.substr(slash + 1);
  }
  const std::string vendor = plugin.vendorString();
  return vendor.empty() ? name : name + " (" + vendor + ")";
}

std::vector<std::string> PluginIdentity::settingTexts(const HostedPlugin& plugin) {
  std::vector<std::string> texts;
  for (int i = 0; i < plugin.numParams(); ++i) {
    std::string text = plugin.parameterName(i) + " " + plugin.parameterDisplay(i);
    const std::string label = plugin.parameterLabel(i);
    if (!label.empty()) text += " " + label;
    texts.push_back(text);
  }
  return texts;
}

bool PluginIdentity::isVeltran(const HostedPlugin& plugin) {
  const auto* vst2 = dynamic_cast<const HostedVst2Plugin*>(&plugin);
  return vst2 != nullptr && vst2->uniqueID() == fourCharCode('V', 'l', 't', 'r');
}
