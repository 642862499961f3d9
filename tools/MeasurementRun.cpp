#include "tools/MeasurementRun.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/Commands.h"
#include "tools/CsvFile.h"
#include "tools/ParameterAssignment.h"
#include "tools/PluginIdentity.h"

namespace {

constexpr long long kMaxBlock = 1 << 16;
constexpr char kGroupWord[] = "--group";

std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : separator) + item;
  return text;
}

}  // namespace

int MeasurementRun::parse(int argc, char** argv, const std::string& usage,
                          const std::vector<std::string>& options,
                          const std::vector<std::string>& groupOptions,
                          const std::vector<std::string>& flags) {
  usageText = usage;
  // The words up to the first --group are the command's; each --group's words follow it.
  std::vector<std::vector<char*>> segments(1);
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], kGroupWord) == 0)
      segments.emplace_back();
    else
      segments.back().push_back(argv[i]);
  }
  std::vector<std::string> accepted = {"csv", "set", "rate", "block", "title", "detail", "legend"};
  accepted.insert(accepted.end(), options.begin(), options.end());
  accepted.insert(accepted.end(), groupOptions.begin(), groupOptions.end());
  std::string error;
  if (!arguments.parse(static_cast<int>(segments[0].size()), segments[0].data(), 0, accepted, error, flags))
    return fail(error.c_str(), 2);
  if (arguments.positional().size() != 2) return fail(("usage: vsthost " + usageText).c_str(), 2);
  long long value = 0;
  if (!parseInteger(arguments.value("rate", "48000"), 8000, 768000, value))
    return fail("--rate must be a whole number of Hz from 8000 to 768000", 2);
  rate = static_cast<int>(value);
  if (!parseInteger(arguments.value("block", "512"), 1, kMaxBlock, value))
    return fail(("--block must be a whole number of frames from 1 to " + std::to_string(kMaxBlock)).c_str(),
                2);
  block = static_cast<int>(value);

  settings.resize(segments.size());
  settings[0].pluginPath = arguments.positional()[0];
  settings[0].sets = arguments.values("set");
  settings[0].ownSets = settings[0].sets.size();
  settings[0].arguments = arguments;
  std::vector<std::string> inGroup = {"set", "plugin", "legend"};
  inGroup.insert(inGroup.end(), groupOptions.begin(), groupOptions.end());
  for (size_t g = 1; g < segments.size(); ++g) {
    Setting& setting = settings[g];
    const std::string which = "--group " + std::to_string(g) + ": ";
    if (!setting.arguments.parse(static_cast<int>(segments[g].size()), segments[g].data(), 0, inGroup, error))
      return fail((which + error).c_str(), 2);
    if (!setting.arguments.positional().empty())
      return fail((which + "unexpected '" + setting.arguments.positional()[0] + "'").c_str(), 2);
    setting.pluginPath = setting.arguments.value("plugin", settings[0].pluginPath);
    if (!setting.arguments.has("plugin")) setting.sets = settings[0].sets;
    const std::vector<std::string> own = setting.arguments.values("set");
    setting.sets.insert(setting.sets.end(), own.begin(), own.end());
    setting.ownSets = own.size();
  }
  return 0;
}

int MeasurementRun::load(bool needsKey) {
  std::vector<std::string> inputs;
  for (const Setting& setting : settings) inputs.push_back(setting.pluginPath);
  std::string error;
  if (!picture.prepare(arguments.positional()[1], inputs, error)) return fail(error.c_str());
  if (arguments.has("csv")) {
    if (!csv.prepare(arguments.value("csv", ""), inputs, error)) return fail(error.c_str());
    if (csv.sameTarget(picture)) return fail("the picture and the --csv file are the same file", 2);
  }
  for (size_t i = 0; i < settings.size(); ++i) {
    Setting& setting = settings[i];
    setting.plugin = HostedPlugin::open(setting.pluginPath, error);
    if (setting.plugin == nullptr) return fail(error.c_str());
    if (setting.plugin->numInputs() < 1 || setting.plugin->numOutputs() < 1)
      return fail(("'" + setting.pluginPath + "' has no audio inputs or no audio outputs").c_str());
    if (needsKey && setting.plugin->keyChannels() < 1)
      return fail(
          ("'" + setting.pluginPath + "' has no key input (side chain) to step; see 'vsthost info'").c_str());
    setting.plugin->configure(rate, block);
    if (!ParameterAssignment::applyAll(setting.sets, *setting.plugin, error))
      return fail((i == 0 ? error : "--group " + std::to_string(i) + ": " + error).c_str(), 2);
  }
  // A legend may name what the other settings change: every plug-in is loaded before the report.
  for (size_t i = 0; i < settings.size(); ++i) {
    const Setting& setting = settings[i];
    if (settings.size() > 1) std::printf("setting %zu: %s\n", i + 1, legend(i, "").c_str());
    std::printf("plug-in:  %s, %d in / %d out, %s\n", name(i).c_str(), setting.plugin->numInputs(),
                setting.plugin->numOutputs(), setting.plugin->identifier().c_str());
    if (i == 0) std::printf("signal:   a 1 kHz sine at %d Hz, in blocks of %d frames\n", rate, block);
    if (needsKey)
      std::printf("key:      the %s (%d channel%s)\n", setting.plugin->keyDescription().c_str(),
                  setting.plugin->keyChannels(), setting.plugin->keyChannels() == 1 ? "" : "s");
    ParameterAssignment::printApplied(setting.sets, *setting.plugin);
  }
  return 0;
}

std::string MeasurementRun::name(size_t i) const {
  return PluginIdentity::displayName(*settings[i].plugin, settings[i].pluginPath);
}

std::string MeasurementRun::title(const std::string& what) const {
  if (arguments.has("title")) return arguments.value("title", "");
  std::vector<std::string> names;
  for (size_t i = 0; i < settings.size(); ++i) {
    bool seen = false;
    for (const std::string& known : names) seen = seen || known == name(i);
    if (!seen) names.push_back(name(i));
  }
  return joined(names, " and ") + ": " + what;
}

namespace {

// The indices that the own --set values of setting name, in order.
std::vector<int> ownIndices(const MeasurementRun::Setting& setting) {
  std::vector<int> indices;
  for (size_t k = setting.sets.size() - setting.ownSets; k < setting.sets.size(); ++k) {
    ParameterAssignment assignment;
    std::string ignored;
    if (ParameterAssignment::resolve(setting.sets[k], *setting.plugin, assignment, ignored))
      indices.push_back(assignment.index);
  }
  return indices;
}

}  // namespace

bool MeasurementRun::comparesPlugins() const {
  for (const Setting& setting : settings)
    if (setting.pluginPath != settings[0].pluginPath) return true;
  return false;
}

std::vector<std::string> MeasurementRun::details() const {
  if (arguments.has("detail")) return arguments.values("detail");
  // The first plug-in's settings, less what the other groups of it change (their legends say it);
  // then each other plug-in's, after its name.
  std::vector<bool> varied(settings[0].plugin->numParams(), false);
  for (size_t i = 1; i < settings.size(); ++i)
    if (settings[i].pluginPath == settings[0].pluginPath)
      for (int index : ownIndices(settings[i])) varied[index] = true;
  const bool otherPlugins = comparesPlugins();
  std::vector<std::string> items;
  for (size_t i = 0; i < settings.size(); ++i) {
    if (i > 0 && settings[i].pluginPath == settings[0].pluginPath) continue;
    const size_t first = items.size();
    for (int index = 0; index < settings[i].plugin->numParams(); ++index)
      if (i > 0 || !varied[index]) items.push_back(PluginIdentity::settingText(*settings[i].plugin, index));
    if (otherPlugins && items.size() > first) items[first] = name(i) + ": " + items[first];
  }
  return items;
}

std::string MeasurementRun::legend(size_t i, const std::string& fallback) const {
  const Setting& setting = settings[i];
  if (setting.arguments.has("legend")) return setting.arguments.value("legend", "");
  if (settings.size() == 1 && !fallback.empty()) return fallback;
  // The first setting is named by what the others of its plug-in change.
  std::vector<int> indices = ownIndices(setting);
  if (i == 0) {
    indices.clear();
    for (size_t j = 1; j < settings.size(); ++j)
      if (settings[j].pluginPath == setting.pluginPath)
        for (int index : ownIndices(settings[j]))
          if (std::find(indices.begin(), indices.end(), index) == indices.end()) indices.push_back(index);
  }
  std::vector<std::string> texts;
  for (int index : indices) texts.push_back(PluginIdentity::settingText(*setting.plugin, index));
  const bool otherPlugin = setting.pluginPath != settings[0].pluginPath;
  if (otherPlugin || texts.empty()) texts.insert(texts.begin(), name(i));
  return joined(texts, ", ");
}

int MeasurementRun::write(const Plot& plot, const std::string& xHeader, const std::string& yHeader,
                          const std::vector<double>& x, const std::vector<std::vector<double>>& ys) {
  std::string error;
  const bool withCsv = arguments.has("csv");
  std::string header = xHeader;
  for (size_t i = 0; i < ys.size(); ++i)
    header += "," + yHeader + (i == 0 ? "" : "_" + std::to_string(i + 1));
  // Both are complete and synced before either replaces its target.
  if (!plot.writePng(picture, error) || !picture.finish(error)) return fail(error.c_str());
  if (withCsv && (!CsvFile::write(csv, header, x, ys, error) || !csv.finish(error)))
    return fail(error.c_str());
  if (!picture.commit(error) || (withCsv && !csv.commit(error))) return fail(error.c_str());
  std::printf("wrote:    %s\n", picture.path().c_str());
  if (withCsv) std::printf("wrote:    %s\n", csv.path().c_str());
  return 0;
}
