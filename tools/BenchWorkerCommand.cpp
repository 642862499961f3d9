// vsthost bench-worker <plugin>: one plug-in's side of "vsthost bench --wine/--worker". It loads
// the plug-in into this host (for example the Windows build under wine) and times passes over the
// bench signal when asked on stdin; WorkerBenchSubject.h has the conversation.
#include <cstdio>
#include <string>

#include "tools/Arguments.h"
#include "tools/BenchSignal.h"
#include "tools/Commands.h"
#include "tools/PluginBenchSubject.h"

namespace {

constexpr char kPrefix[] = "vsthost-worker";

int say(const std::string& text, int status = 0) {
  std::printf("%s %s\n", kPrefix, text.c_str());
  std::fflush(stdout);
  return status;
}

}  // namespace

int runBenchWorker(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2, {"rate", "seconds", "signal", "set"}, error))
    return say("error " + error, 2);
  if (arguments.positional().size() != 1)
    return say(
        "error usage: vsthost bench-worker <plugin> [--rate 48000] [--seconds 2] [--signal gated] [--set "
        "...]",
        2);
  long long rate = 0;
  double seconds = 0.0;
  if (!parseInteger(arguments.value("rate", "48000"), 8000, 768000, rate) ||
      !parseNumber(arguments.value("seconds", "2"), seconds) || seconds < 0.01 || seconds > 600.0)
    return say("error bad --rate or --seconds", 2);
  BenchSignal::Kind kind = BenchSignal::kGated;
  if (!BenchSignal::parseKind(arguments.value("signal", "gated"), kind)) return say("error bad --signal", 2);

  const BenchSignal signal(static_cast<int>(rate), static_cast<long long>(seconds * rate), kind);
  PluginBenchSubject plugin(signal);
  int status = 1;
  if (!plugin.load(arguments.positional()[0], arguments.values("set"), error, status))
    return say("error " + error, status);
  say("ready " + std::to_string(8 * sizeof(void*)) + " " + plugin.name());

  char line[256];
  while (std::fgets(line, sizeof line, stdin) != nullptr) {
    const std::string request = line;
    long long block = 0;
    if (request.compare(0, 6, "block ") == 0) {
      std::string number = request.substr(6);
      while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
      if (!parseInteger(number, 1, 1 << 16, block)) return say("error bad block size '" + number + "'", 2);
      if (!plugin.prepare(static_cast<int>(block), error)) return say("error " + error, 1);
      say("ok");
    } else if (request.compare(0, 5, "round") == 0) {
      double ns = 0.0;
      if (!plugin.round(ns, error)) return say("error " + error, 1);
      char text[64];
      std::snprintf(text, sizeof text, "ns %.6f", ns);
      say(text);
    } else {
      return say("error unknown request '" + request + "'", 2);
    }
  }
  return 0;
}
