// vsthost bench <plugin>...: the plug-ins' processing time per frame at several block sizes,
// side by side in one run, with a memcpy of the same blocks as the floor no plug-in can beat.
// Plug-ins may also run in other host processes (--worker), a Windows build under wine among them
// (--wine). The rounds of all rows and block sizes take turns, on one core unless --cpu none, so
// that every cell meets the same conditions: the same core and clock, and the same disturbances;
// each round warms its row up again before it is timed (BenchSubject.h).
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ProcessorAffinity.h"
#include "tools/Arguments.h"
#include "tools/BenchSignal.h"
#include "tools/Commands.h"
#include "tools/PluginBenchSubject.h"
#include "tools/WorkerBenchSubject.h"

namespace {

constexpr long long kMaxBlock = 1 << 16;

const char kUsage[] =
    "usage: vsthost bench <plugin>... [--wine HOST.exe:PLUGIN.dll ...] [--worker HOST:PLUGIN ...] [--rate "
    "48000] "
    "[--block 64,512,4096] [--seconds 2] [--repeat 7] [--cpu N|none] [--signal gated|drums] "
    "[--set NAME_OR_INDEX=VALUE ...]";

// The floor: copying the signal's two channels block by block.
class MemcpySubject : public BenchSubject {
public:
  explicit MemcpySubject(const BenchSignal& signal)
      : signal(signal), out(2, std::vector<float>(static_cast<size_t>(signal.frames()))) {}
  std::string name() const override { return "memcpy floor (stereo)"; }
  bool prepare(int blockFrames, std::string&) override {
    block = blockFrames;
    return true;
  }
  bool round(double& nsPerFrame, std::string&) override {
    pass();
    nsPerFrame = pass();
    return true;
  }

private:
  double pass() {
    const double ns = signal.timePass(block, [&](long long offset, int n) {
      for (int c = 0; c < 2; ++c)
        std::memcpy(out[c].data() + offset, signal.channel(c).data() + offset, sizeof(float) * n);
    });
    // Reading the copy back keeps the compiler from dropping it.
    volatile float sink = out[0][out[0].size() / 2] + out[1].back();
    (void)sink;
    return ns;
  }

  const BenchSignal& signal;
  std::vector<std::vector<float>> out;
  int block = 1;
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

// "HOST:PLUGIN", split at the last colon: both are paths on this machine.
bool splitPair(const std::string& text, std::string& host, std::string& plugin) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0 || colon + 1 == text.size()) return false;
  host = text.substr(0, colon);
  plugin = text.substr(colon + 1);
  return true;
}

void printRow(const std::string& name, const std::vector<double>& values, const char* format) {
  std::printf("%-52s", name.substr(0, 51).c_str());
  for (double v : values) std::printf(format, v);
  std::printf("\n");
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int runBench(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2,
                       {"rate", "block", "seconds", "repeat", "set", "wine", "worker", "cpu", "signal"},
                       error))
    return fail(error.c_str(), 2);
  if (arguments.positional().empty() && !arguments.has("wine") && !arguments.has("worker"))
    return fail(kUsage, 2);
  long long rate = 0, repeats = 0;
  if (!parseInteger(arguments.value("rate", "48000"), 8000, 768000, rate))
    return fail("--rate must be a whole number of Hz from 8000 to 768000", 2);
  std::vector<int> blocks;
  if (!parseBlocks(arguments.value("block", "64,512,4096"), blocks))
    return fail(
        ("--block must be a comma-separated list of block sizes from 1 to " + std::to_string(kMaxBlock))
            .c_str(),
        2);
  double seconds = 0.0;
  const std::string secondsText = arguments.value("seconds", "2");
  if (!parseNumber(secondsText, seconds) || seconds < 0.01 || seconds > 600.0)
    return fail("--seconds must be a number from 0.01 to 600", 2);
  if (!parseInteger(arguments.value("repeat", "7"), 1, 1000, repeats))
    return fail("--repeat must be a whole number from 1 to 1000", 2);
  const std::string signalName = arguments.value("signal", "gated");
  BenchSignal::Kind kind = BenchSignal::kGated;
  if (!BenchSignal::parseKind(signalName, kind)) return fail("--signal must be gated or drums", 2);
  struct Remote {
    std::vector<std::string> command;
    std::string plugin, label;
  };
  std::vector<Remote> remotes;
  for (const char* option : {"worker", "wine"}) {
    for (const std::string& text : arguments.values(option)) {
      Remote remote;
      std::string host;
      if (!splitPair(text, host, remote.plugin))
        return fail(("--" + std::string(option) + " takes HOST:PLUGIN, not '" + text + "'").c_str(), 2);
      const bool wine = std::strcmp(option, "wine") == 0;
      const char* wineProgram = std::getenv("WINE");
      if (wine) remote.command.push_back(wineProgram && *wineProgram ? wineProgram : "wine");
      remote.command.push_back(host);
      remote.label = wine ? "under wine" : "in its own process";
      remotes.push_back(remote);
    }
  }

  // The core is chosen before any worker starts: they inherit it.
  const std::string cpuText = arguments.value("cpu", "");
  std::string core = "any core";
  if (cpuText != "none") {
    const std::vector<int> allowed = ProcessorAffinity::allowed();
    long long cpu = allowed.empty() ? 0 : allowed.back();
    if (!cpuText.empty() && !parseInteger(cpuText, 0, 4095, cpu))
      return fail("--cpu must be a core's number or none", 2);
    if (!ProcessorAffinity::pin(static_cast<int>(cpu), error)) return fail(error.c_str());
    core = "core " + std::to_string(cpu);
  }

  // Every plug-in is loaded and checked before anything is timed, so a bad path fails at once.
  const BenchSignal signal(static_cast<int>(rate), static_cast<long long>(seconds * rate), kind);
  std::vector<std::unique_ptr<BenchSubject>> subjects;
  subjects.push_back(std::make_unique<MemcpySubject>(signal));
  for (const std::string& path : arguments.positional()) {
    auto plugin = std::make_unique<PluginBenchSubject>(signal);
    int status = 1;
    if (!plugin->load(path, arguments.values("set"), error, status)) return fail(error.c_str(), status);
    subjects.push_back(std::move(plugin));
  }
  std::vector<std::string> workerOptions = {"--rate",    std::to_string(rate), "--seconds",
                                            secondsText, "--signal",           signalName};
  for (const std::string& set : arguments.values("set")) {
    workerOptions.push_back("--set");
    workerOptions.push_back(set);
  }
  for (const Remote& remote : remotes) {
    auto worker = std::make_unique<WorkerBenchSubject>();
    if (!worker->start(remote.command, remote.plugin, workerOptions, remote.label, error))
      return fail(error.c_str());
    subjects.push_back(std::move(worker));
  }

  std::printf(
      "rate %lld Hz, %.2f s of %s per run, median of %lld runs;\n"
      "the rows and the block sizes take turns run by run on %s, each run after an untimed one\n",
      rate, seconds, BenchSignal::describe(kind), repeats, core.c_str());
  std::printf("ns per frame (all channels of a frame; lower is better)\n\n");
  std::printf("%-52s", "");
  for (int block : blocks) std::printf(" %12s", ("block " + std::to_string(block)).c_str());
  std::printf("\n");

  // The block sizes take turns as the rows do, run by run, so that a change in the machine's load
  // over the minutes of a bench falls alike on every cell.
  std::vector<std::vector<std::vector<double>>> times(subjects.size(),
                                                      std::vector<std::vector<double>>(blocks.size()));
  for (long long r = 0; r < repeats; ++r) {
    for (size_t b = 0; b < blocks.size(); ++b) {
      for (auto& subject : subjects)
        if (!subject->prepare(blocks[b], error)) return fail(error.c_str());
      for (size_t s = 0; s < subjects.size(); ++s) {
        double ns = 0.0;
        if (!subjects[s]->round(ns, error)) return fail(error.c_str());
        times[s][b].push_back(ns);
      }
    }
  }
  std::vector<std::vector<double>> table(subjects.size());
  for (size_t s = 0; s < subjects.size(); ++s)
    for (size_t b = 0; b < blocks.size(); ++b) table[s].push_back(median(times[s][b]));
  for (size_t s = 0; s < subjects.size(); ++s) printRow(subjects[s]->name(), table[s], " %12.2f");

  if (subjects.size() > 2) {
    std::printf("\nrelative to %s\n", subjects[1]->name().c_str());
    for (size_t s = 2; s < subjects.size(); ++s) {
      std::vector<double> ratios;
      for (size_t b = 0; b < blocks.size(); ++b) ratios.push_back(table[s][b] / table[1][b]);
      printRow(subjects[s]->name(), ratios, " %11.2fx");
    }
  }
  return 0;
}
