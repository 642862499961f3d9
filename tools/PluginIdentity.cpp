#include "tools/PluginIdentity.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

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

namespace {

std::string trimmed(const std::string& text) {
  size_t begin = 0, end = text.size();
  while (begin < end && text[begin] == ' ') ++begin;
  while (end > begin && text[end - 1] == ' ') --end;
  return text.substr(begin, end - begin);
}

// "9.999990" -> "10", "-30.000000" -> "-30"; any other text as it is. Plug-ins that print their
// values with "%f" say more digits than the value holds, and the picture has no room for them.
std::string tidyNumber(const std::string& text) {
  const std::string number = trimmed(text);
  const size_t point = number.find('.');
  if (point == std::string::npos || number.size() - point - 1 <= 3) return text;
  char* last = nullptr;
  const double value = std::strtod(number.c_str(), &last);
  if (last != number.c_str() + number.size()) return text;
  char tidy[32];
  std::snprintf(tidy, sizeof tidy, "%.4g", value == 0.0 ? 0.0 : value);
  return tidy;
}

}  // namespace

std::string PluginIdentity::settingText(const HostedPlugin& plugin, int index) {
  const auto* vst2 = dynamic_cast<const HostedVst2Plugin*>(&plugin);
  std::string name = vst2 != nullptr ? vst2->parameterLongName(index) : "";
  if (name.empty()) name = plugin.parameterName(index);
  std::string text = trimmed(name) + " " + tidyNumber(plugin.parameterDisplay(index));
  const std::string label = trimmed(plugin.parameterLabel(index));
  if (!label.empty()) text += " " + label;
  return text;
}

std::vector<std::string> PluginIdentity::settingTexts(const HostedPlugin& plugin) {
  std::vector<std::string> texts;
  for (int i = 0; i < plugin.numParams(); ++i) texts.push_back(settingText(plugin, i));
  return texts;
}

bool PluginIdentity::isVeltran(const HostedPlugin& plugin) {
  const auto* vst2 = dynamic_cast<const HostedVst2Plugin*>(&plugin);
  return vst2 != nullptr && vst2->uniqueID() == fourCharCode('V', 'l', 't', 'r');
}
