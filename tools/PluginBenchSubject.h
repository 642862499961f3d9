// A plug-in loaded into this process, as a bench row: the bench signal through processReplacing
// (or process) in blocks, with planar input and output buffers for the whole pass, each channel
// its own allocation as a host's buses are.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tools/BenchSubject.h"
#include "tools/HostedPlugin.h"

class BenchSignal;

class PluginBenchSubject : public BenchSubject {
public:
  explicit PluginBenchSubject(const BenchSignal& signal) : signal(signal) {}

  /// Loads the plug-in and applies the --set texts. On failure returns false with the reason
  /// (status 2 for a bad --set, else 1, in status).
  bool load(const std::string& path, const std::vector<std::string>& sets, std::string& error, int& status);

  std::string name() const override;
  bool prepare(int block, std::string& error) override;
  bool round(double& nsPerFrame, std::string& error) override;

  const HostedPlugin& hosted() const { return *plugin; }

private:
  struct Channels {
    std::vector<std::vector<float>> data;
    std::vector<float*> pointers;
    float** at(long long offset);
  };

  const BenchSignal& signal;
  std::unique_ptr<HostedPlugin> plugin;  // after load
  std::string path;
  Channels in, out;
  int block = 0;
};
