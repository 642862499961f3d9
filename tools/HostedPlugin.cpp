#include "tools/HostedPlugin.h"

#include <cctype>

#include "tools/HostedClapPlugin.h"
#include "tools/HostedVst2Plugin.h"
#include "tools/Vst3HostedPlugin.h"
#if defined(VSTHOST_WITH_LV2)
#include "tools/HostedLv2Plugin.h"
#endif

HostedPlugin::Format HostedPlugin::formatOf(const std::string& path) {
  static const char kClapSuffix[] = ".clap";
  constexpr size_t kSuffixLength = sizeof kClapSuffix - 1;
  if (Vst3HostedPlugin::isVst3Path(path)) return Format::Vst3;
  if (isLv2Path(path)) return Format::Lv2;
  if (path.size() < kSuffixLength) return Format::Vst2;
  for (size_t i = 0; i < kSuffixLength; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - kSuffixLength + i])) != kClapSuffix[i])
      return Format::Vst2;
  return Format::Clap;
}

bool HostedPlugin::isLv2Path(const std::string& path) {
  if (path.find(".lv2#") != std::string::npos || path.find(".lv2/#") != std::string::npos) return true;
  std::string trimmed = path;
  while (trimmed.size() > 1 && (trimmed.back() == '/' || trimmed.back() == '\\')) trimmed.pop_back();
  return trimmed.size() > 4 && trimmed.compare(trimmed.size() - 4, 4, ".lv2") == 0;
}

std::unique_ptr<HostedPlugin> HostedPlugin::open(const std::string& path, std::string& error) {
  std::unique_ptr<HostedPlugin> plugin;
  const Format format = formatOf(path);
  if (format == Format::Clap)
    plugin = std::make_unique<HostedClapPlugin>();
  else if (format == Format::Vst3)
    plugin = std::make_unique<Vst3HostedPlugin>();
  else if (format == Format::Lv2) {
#if defined(VSTHOST_WITH_LV2)
    plugin = std::make_unique<HostedLv2Plugin>();
#else
    error = "'" + path + "' is an LV2 bundle; LV2 plug-ins are hosted in the Linux build of vsthost only";
    return nullptr;
#endif
  } else
    plugin = std::make_unique<HostedVst2Plugin>();
  if (!plugin->load(path, error)) return nullptr;
  return plugin;
}
