#include "tools/PluginBenchSubject.h"

#include "tools/BenchSignal.h"
#include "tools/ParameterAssignment.h"
#include "tools/PluginIdentity.h"

float** PluginBenchSubject::Channels::at(long long offset) {
  for (size_t c = 0; c < data.size(); ++c) pointers[c] = data[c].data() + offset;
  return pointers.data();
}

bool PluginBenchSubject::load(const std::string& pluginPath, const std::vector<std::string>& sets,
                              std::string& error, int& status) {
  path = pluginPath;
  status = 1;
  plugin = HostedPlugin::open(path, error);
  if (plugin == nullptr) return false;
  if (plugin->numOutputs() < 1) {
    error = "'" + path + "' has no audio outputs";
    return false;
  }
  plugin->configure(signal.rate(), 512);
  if (!ParameterAssignment::applyAll(sets, *plugin, error)) {
    error = path + ": " + error;
    status = 2;
    return false;
  }
  const long long frames = signal.frames();
  in.data.assign(plugin->numInputs(), std::vector<float>());
  for (int c = 0; c < plugin->numInputs(); ++c) in.data[c] = signal.channel(c);
  in.pointers.resize(in.data.size());
  out.data.assign(plugin->numOutputs(), std::vector<float>(frames, 0.0f));
  out.pointers.resize(out.data.size());
  return true;
}

std::string PluginBenchSubject::name() const {
  // A CLAP module, a VST3 bundle or an LV2 bundle says so, since the same effect often comes in
  // several formats; a VST3 row names its format before the channel counts, as it always has.
  const HostedPlugin::Format format = plugin->format();
  const std::string channels =
      std::to_string(plugin->numInputs()) + "/" + std::to_string(plugin->numOutputs());
  const std::string name = PluginIdentity::displayName(*plugin, path);
  if (format == HostedPlugin::Format::Vst3) return name + " VST3 " + channels;
  return name + " " + channels +
         (format == HostedPlugin::Format::Clap  ? " CLAP"
          : format == HostedPlugin::Format::Lv2 ? " LV2"
                                                : "");
}

bool PluginBenchSubject::prepare(int blockFrames, std::string&) {
  block = blockFrames;
  plugin->suspend();
  plugin->configure(signal.rate(), block);
  plugin->resume();
  return true;
}

bool PluginBenchSubject::round(double& nsPerFrame, std::string& error) {
  if (block <= 0) {
    error = "a round before a block size";
    return false;
  }
  const auto process = [&](long long offset, int n) { plugin->process(in.at(offset), out.at(offset), n); };
  signal.timePass(block, process);
  nsPerFrame = signal.timePass(block, process);
  return true;
}
