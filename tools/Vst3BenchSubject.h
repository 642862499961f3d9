// A VST3 plug-in loaded into this process, as a bench row: PluginBenchSubject's passes through
// its main stereo buses.
#pragma once

#include <string>
#include <vector>

#include "tools/BenchSubject.h"
#include "tools/Vst3HostedPlugin.h"

class BenchSignal;

class Vst3BenchSubject : public BenchSubject {
public:
  explicit Vst3BenchSubject(const BenchSignal& signal) : signal(signal) {}

  /// Loads the bundle and applies the --set texts; status 2 for a bad --set, else 1.
  bool load(const std::string& path, const std::vector<std::string>& sets, std::string& error, int& status);

  std::string name() const override;
  bool prepare(int block, std::string& error) override;
  bool round(double& nsPerFrame, std::string& error) override;

private:
  struct Channels {
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    float** at(long long offset);
  };

  const BenchSignal& signal;
  Vst3HostedPlugin plugin;
  Channels in, out;
  int block = 0;
};
