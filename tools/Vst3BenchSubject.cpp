#include "tools/Vst3BenchSubject.h"

#include "tools/BenchSignal.h"
#include "tools/Vst3Commands.h"

float** Vst3BenchSubject::Channels::at(long long offset) {
  for (size_t c = 0; c < data.size(); ++c) pointers[c] = data[c].data() + offset;
  return pointers.data();
}

bool Vst3BenchSubject::load(const std::string& path, const std::vector<std::string>& sets, std::string& error,
                            int& status) {
  status = 1;
  if (!plugin.load(path, error)) return false;
  if (!applyVst3Sets(sets, plugin, error)) {
    error = path + ": " + error;
    status = 2;
    return false;
  }
  in.data.assign(plugin.numInputs(), std::vector<float>());
  for (int c = 0; c < plugin.numInputs(); ++c) in.data[c] = signal.channel(c);
  in.pointers.resize(in.data.size());
  out.data.assign(plugin.numOutputs(), std::vector<float>(signal.frames(), 0.0f));
  out.pointers.resize(out.data.size());
  return true;
}

std::string Vst3BenchSubject::name() const {
  return plugin.effectName() + " (" + plugin.vendorString() + ") VST3 " + std::to_string(plugin.numInputs()) +
         "/" + std::to_string(plugin.numOutputs());
}

bool Vst3BenchSubject::prepare(int blockFrames, std::string&) {
  block = blockFrames;
  plugin.suspend();
  plugin.configure(signal.rate(), block);
  plugin.resume();
  return true;
}

bool Vst3BenchSubject::round(double& nsPerFrame, std::string& error) {
  if (block <= 0) {
    error = "a round before a block size";
    return false;
  }
  const auto process = [&](long long offset, int n) { plugin.process(in.at(offset), out.at(offset), n); };
  signal.timePass(block, process);
  nsPerFrame = signal.timePass(block, process);
  return true;
}
