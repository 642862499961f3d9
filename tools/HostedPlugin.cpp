#include "tools/HostedPlugin.h"

#include <cctype>

#include "tools/HostedClapPlugin.h"
#include "tools/HostedVst2Plugin.h"
#include "tools/Vst3HostedPlugin.h"

HostedPlugin::Format HostedPlugin::formatOf(const std::string& path) {
  static const char kClapSuffix[] = ".clap";
  constexpr size_t kSuffixLength = sizeof kClapSuffix - 1;
  if (Vst3HostedPlugin::isVst3Path(path)) return Format::Vst3;
  if (path.size() < kSuffixLength) return Format::Vst2;
  for (size_t i = 0; i < kSuffixLength; ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - kSuffixLength + i])) != kClapSuffix[i])
      return Format::Vst2;
  return Format::Clap;
}

std::unique_ptr<HostedPlugin> HostedPlugin::open(const std::string& path, std::string& error) {
  std::unique_ptr<HostedPlugin> plugin;
  const Format format = formatOf(path);
  if (format == Format::Clap)
    plugin = std::make_unique<HostedClapPlugin>();
  else if (format == Format::Vst3)
    plugin = std::make_unique<Vst3HostedPlugin>();
  else
    plugin = std::make_unique<HostedVst2Plugin>();
  if (!plugin->load(path, error)) return nullptr;
  return plugin;
}
