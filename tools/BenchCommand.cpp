// vsthost bench <plugin>...: the plug-ins' processing time per frame at several block sizes,
// side by side in one run, with a memcpy of the same blocks as the floor no plug-in can beat.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/DemoSignal.h"
#include "tools/HostedPlugin.h"
#include "tools/ParameterAssignment.h"
#include "tools/PluginIdentity.h"

namespace {

constexpr long long kMaxBlock = 1 << 16;

struct BenchSettings {
  int rate = 48000;
  std::vector<int> blocks;
  double seconds = 2.0;
  int repeats = 7;
  long long frames() const { return static_cast<long long>(seconds * rate); }
};

// One run of the whole signal in blocks of block frames, through process(offset, frames).
// Returns the median over the repetitions, in ns per frame, after one untimed warm-up run.
double medianNsPerFrame(const BenchSettings& settings, int block, const std::function<void(long long, int)>& process) {
  const long long total = settings.frames();
  auto run = [&] {
    for (long long offset = 0; offset < total; offset += block)
      process(offset, static_cast<int>(std::min<long long>(block, total - offset)));
  };
  run();
  std::vector<double> times;
  for (int r = 0; r < settings.repeats; ++r) {
    const auto start = std::chrono::steady_clock::now();
    run();
    const auto stop = std::chrono::steady_clock::now();
    times.push_back(std::chrono::duration<double, std::nano>(stop - start).count() / total);
  }
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// Planar buffers for a whole run; each channel is its own allocation, as a host's buses are.
struct Channels {
  Channels(int count, long long frames) : data(count, std::vector<float>(frames, 0.0f)), pointers(count) {}
  float** at(long long offset) {
    for (size_t c = 0; c < data.size(); ++c) pointers[c] = data[c].data() + offset;
    return pointers.data();
  }
  std::vector<std::vector<float>> data;
  std::vector<float*> pointers;
};

bool parseBlocks(const std::string& text, std::vector<int>& blocks) {
  std::stringstream list(text);
  std::string item;
  while (std::getline(list, item, ',')) {
    long long block = 0;
    if (!parseInteger(item, 1, kMaxBlock, block)) return false;
    blocks.push_back(static_cast<int>(block));
  }
  return !blocks.empty();
}

void printRow(const std::string& name, const std::vector<double>& values) {
  std::printf("%-40s", name.substr(0, 39).c_str());
  for (double v : values) std::printf(" %12.2f", v);
  std::printf("\n");
}

}  // namespace

int runBench(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2, {"rate", "block", "seconds", "repeat", "set"}, error))
    return fail(error.c_str(), 2);
  if (arguments.positional().empty())
    return fail("usage: vsthost bench <plugin>... [--rate 48000] [--block 64,512,4096] [--seconds 2] [--repeat 7] "
                "[--set NAME_OR_INDEX=VALUE ...]",
                2);
  BenchSettings settings;
  long long rate = 0, repeats = 0;
  if (!parseInteger(arguments.value("rate", "48000"), 8000, 768000, rate))
    return fail("--rate must be a whole number of Hz from 8000 to 768000", 2);
  settings.rate = static_cast<int>(rate);
  if (!parseBlocks(arguments.value("block", "64,512,4096"), settings.blocks))
    return fail(("--block must be a comma-separated list of block sizes from 1 to " + std::to_string(kMaxBlock)).c_str(),
                2);
  if (!parseNumber(arguments.value("seconds", "2"), settings.seconds) || settings.seconds < 0.01 ||
      settings.seconds > 600.0)
    return fail("--seconds must be a number from 0.01 to 600", 2);
  if (!parseInteger(arguments.value("repeat", "7"), 1, 1000, repeats))
    return fail("--repeat must be a whole number from 1 to 1000", 2);
  settings.repeats = static_cast<int>(repeats);
  const long long frames = settings.frames();

  // Every plug-in is loaded and checked before anything is timed, so a bad path fails at once.
  std::vector<std::unique_ptr<HostedPlugin>> plugins;
  for (const std::string& path : arguments.positional()) {
    plugins.push_back(std::make_unique<HostedPlugin>());
    if (!plugins.back()->load(path, error)) return fail(error.c_str());
    if (plugins.back()->numOutputs() < 1) return fail(("'" + path + "' has no audio outputs").c_str());
    plugins.back()->configure(settings.rate, settings.blocks.front());
    if (!ParameterAssignment::applyAll(arguments.values("set"), *plugins.back(), error))
      return fail((path + ": " + error).c_str(), 2);
  }

  // The stereo test signal; a plug-in with other input counts gets its channels in turn.
  const std::vector<float> signal[2] = {DemoSignal::benchChannel(settings.rate, frames, 0x1234567u),
                                        DemoSignal::benchChannel(settings.rate, frames, 0x7654321u)};

  std::printf("rate %d Hz, %.2f s of a loud gated noise and tone mix per run, median of %d runs after a warm-up\n",
              settings.rate, settings.seconds, settings.repeats);
  std::printf("ns per frame (all channels of a frame; lower is better)\n\n");
  std::printf("%-40s", "");
  for (int block : settings.blocks) std::printf(" %12s", ("block " + std::to_string(block)).c_str());
  std::printf("\n");

  {
    Channels in(2, frames), out(2, frames);
    for (int c = 0; c < 2; ++c) in.data[c] = signal[c];
    std::vector<double> row;
    for (int block : settings.blocks) {
      row.push_back(medianNsPerFrame(settings, block, [&](long long offset, int n) {
        float** source = in.at(offset);
        float** target = out.at(offset);
        for (int c = 0; c < 2; ++c) std::memcpy(target[c], source[c], sizeof(float) * n);
      }));
    }
    // Reading the copy back keeps the compiler from dropping it.
    volatile float sink = out.data[0][frames / 2] + out.data[1][frames - 1];
    (void)sink;
    printRow("memcpy floor (stereo)", row);
  }

  for (size_t p = 0; p < plugins.size(); ++p) {
    HostedPlugin& plugin = *plugins[p];
    Channels in(plugin.numInputs(), frames), out(plugin.numOutputs(), frames);
    for (int c = 0; c < plugin.numInputs(); ++c) in.data[c] = signal[c % 2];
    std::vector<double> row;
    for (int block : settings.blocks) {
      plugin.suspend();
      plugin.configure(settings.rate, block);
      plugin.resume();
      row.push_back(medianNsPerFrame(settings, block, [&](long long offset, int n) {
        plugin.process(in.at(offset), out.at(offset), n);
      }));
    }
    plugin.suspend();
    const std::string channels = " " + std::to_string(plugin.numInputs()) + "/" + std::to_string(plugin.numOutputs());
    printRow(PluginIdentity::displayName(plugin, arguments.positional()[p]) + channels, row);
  }
  return 0;
}
