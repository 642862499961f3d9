#include "tools/MeasurementRun.h"

#include <cstdio>

#include "tools/Commands.h"
#include "tools/CsvFile.h"
#include "tools/ParameterAssignment.h"
#include "tools/Plot.h"
#include "tools/PluginIdentity.h"

namespace {
constexpr long long kMaxBlock = 1 << 16;
}

int MeasurementRun::parse(int argc, char** argv, const std::string& usage,
                          const std::vector<std::string>& options) {
  usageText = usage;
  std::vector<std::string> accepted = {"csv", "set", "rate", "block"};
  accepted.insert(accepted.end(), options.begin(), options.end());
  std::string error;
  if (!arguments.parse(argc, argv, 2, accepted, error)) return fail(error.c_str(), 2);
  if (arguments.positional().size() != 2) return fail(("usage: vsthost " + usageText).c_str(), 2);
  long long value = 0;
  if (!parseInteger(arguments.value("rate", "48000"), 8000, 768000, value))
    return fail("--rate must be a whole number of Hz from 8000 to 768000", 2);
  rate = static_cast<int>(value);
  if (!parseInteger(arguments.value("block", "512"), 1, kMaxBlock, value))
    return fail(("--block must be a whole number of frames from 1 to " + std::to_string(kMaxBlock)).c_str(),
                2);
  block = static_cast<int>(value);
  return 0;
}

int MeasurementRun::load() {
  const std::string& pluginPath = arguments.positional()[0];
  std::string error;
  if (!picture.prepare(arguments.positional()[1], {pluginPath}, error)) return fail(error.c_str());
  if (arguments.has("csv")) {
    if (!csv.prepare(arguments.value("csv", ""), {pluginPath}, error)) return fail(error.c_str());
    if (csv.sameTarget(picture)) return fail("the picture and the --csv file are the same file", 2);
  }
  plugin = HostedPlugin::open(pluginPath, error);
  if (plugin == nullptr) return fail(error.c_str());
  if (plugin->numInputs() < 1 || plugin->numOutputs() < 1)
    return fail(("'" + pluginPath + "' has no audio inputs or no audio outputs").c_str());
  plugin->configure(rate, block);
  const std::vector<std::string> sets = arguments.values("set");
  if (!ParameterAssignment::applyAll(sets, *plugin, error)) return fail(error.c_str(), 2);
  std::printf("plug-in:  %s, %d in / %d out, %s\n", title().c_str(), plugin->numInputs(),
              plugin->numOutputs(), plugin->identifier().c_str());
  std::printf("signal:   a 1 kHz sine at %d Hz, in blocks of %d frames\n", rate, block);
  ParameterAssignment::printApplied(sets, *plugin);
  return 0;
}

std::string MeasurementRun::title() const {
  return PluginIdentity::displayName(*plugin, arguments.positional()[0]);
}

int MeasurementRun::write(const Plot& plot, const std::string& csvHeader, const std::vector<double>& x,
                          const std::vector<double>& y) {
  std::string error;
  const bool withCsv = arguments.has("csv");
  // Both are complete and synced before either replaces its target.
  if (!plot.writePng(picture, error) || !picture.finish(error)) return fail(error.c_str());
  if (withCsv && (!CsvFile::write(csv, csvHeader, x, y, error) || !csv.finish(error)))
    return fail(error.c_str());
  if (!picture.commit(error) || (withCsv && !csv.commit(error))) return fail(error.c_str());
  std::printf("wrote:    %s\n", picture.path().c_str());
  if (withCsv) std::printf("wrote:    %s\n", csv.path().c_str());
  return 0;
}
