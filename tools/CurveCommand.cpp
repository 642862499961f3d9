// vsthost curve <plugin> <out.png>: the static transfer curve of any VST 2.4 effect. A steady
// 1 kHz sine steps up from -60 to 0 dBFS; each level is held long enough for the compressor to
// settle, and the output level is measured over the last 100 ms of it (a whole number of cycles).
// Levels are stated as a sine's amplitude: a measured RMS level is reported 3.01 dB higher, so a
// full-scale sine is 0 dBFS in and, passed unchanged, 0 dBFS out.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/MeasurementRun.h"
#include "tools/Plot.h"
#include "tools/ToneDrive.h"

namespace {

constexpr double kLowestDb = -60.0;
constexpr double kSineCrestDb = 3.0102999566398120;  // 20 log10(sqrt 2): amplitude over RMS
constexpr double kMeasureSeconds = 0.1;

const char kUsage[] =
    "curve <plugin> <out.png> [--csv out.csv] [--set NAME_OR_INDEX=VALUE ...] [--hold 2] [--step 1] "
    "[--rate 48000] [--block 512] [--title TEXT] [--detail TEXT ...] [--legend TEXT] [--mark DB:TEXT ...] "
    "[--span DB:DB:TEXT ...] [--group [--plugin PATH] [--set ...] [--legend TEXT] [--mark ...] [--span "
    "...]]...";

double toDb(double power) {
  return power > 0.0 ? 10.0 * std::log10(power) : -INFINITY;
}

// "--mark -21:knee" and "--span -22:-20:knee": where on the input axis, and the text.
bool parseMarks(const Arguments& arguments, Plot& plot, Plot::Colour colour, std::string& error) {
  for (const std::string& mark : arguments.values("mark")) {
    const size_t colon = mark.find(':');
    double at = 0.0;
    if (colon == std::string::npos || !parseNumber(mark.substr(0, colon), at)) {
      error = "--mark '" + mark + "': expected DB:TEXT, e.g. --mark=-30:threshold";
      return false;
    }
    plot.addMarker(at, mark.substr(colon + 1), colour);
  }
  for (const std::string& span : arguments.values("span")) {
    const size_t first = span.find(':'),
                 second = first == std::string::npos ? first : span.find(':', first + 1);
    double from = 0.0, to = 0.0;
    if (second == std::string::npos || !parseNumber(span.substr(0, first), from) ||
        !parseNumber(span.substr(first + 1, second - first - 1), to) || to <= from) {
      error = "--span '" + span + "': expected FROM:TO:TEXT with FROM below TO, e.g. --span=-22:-20:knee";
      return false;
    }
    plot.addSpan(from, to, span.substr(second + 1), colour);
  }
  return true;
}

}  // namespace

int runCurve(int argc, char** argv) {
  MeasurementRun run;
  if (int status = run.parse(argc, argv, kUsage, {"hold", "step"}, {"mark", "span"})) return status;
  double hold = 0.0, step = 0.0;
  if (!parseNumber(run.arguments.value("hold", "2"), hold) || hold < 0.25 || hold > 60.0)
    return fail("--hold must be a number of seconds from 0.25 to 60", 2);
  if (!parseNumber(run.arguments.value("step", "1"), step) || step < 0.1 || step > 10.0)
    return fail("--step must be a number of dB from 0.1 to 10", 2);
  // The marks are checked on a scratch chart before anything is measured.
  Plot::Axis x{kLowestDb, 0.0, 10.0, 2.0, "input level (dBFS, sine amplitude)"};
  Plot scratch(1, 1, x, x);
  std::string error;
  for (const MeasurementRun::Setting& setting : run.settings)
    if (!parseMarks(setting.arguments, scratch, Plot::kGuide, error)) return fail(error.c_str(), 2);
  if (int status = run.load()) return status;

  std::vector<double> inputDb;
  for (int k = 0; kLowestDb + k * step <= 1e-9; ++k) inputDb.push_back(kLowestDb + k * step);
  const long long holdFrames = std::llround(hold * run.rate);
  const long long measureFrames = std::llround(kMeasureSeconds * run.rate);
  const size_t levels = inputDb.size();

  std::vector<std::vector<double>> outputs;
  double lowest = kLowestDb, highest = 0.0;
  for (size_t g = 0; g < run.settings.size(); ++g) {
    std::vector<double> power(levels, 0.0);
    ToneDrive drive(*run.settings[g].plugin, run.rate, run.block);
    drive.run(
        static_cast<long long>(levels) * holdFrames,
        [&](long long n) {
          return std::pow(10.0, inputDb[std::min<size_t>(n / holdFrames, levels - 1)] / 20.0);
        },
        [&](long long frame, double, double outputPower) {
          if (frame % holdFrames >= holdFrames - measureFrames) power[frame / holdFrames] += outputPower;
        });
    std::vector<double> outputDb(levels);
    for (size_t k = 0; k < levels; ++k) {
      outputDb[k] = toDb(power[k] / measureFrames) + kSineCrestDb;
      if (std::isfinite(outputDb[k])) {
        lowest = std::min(lowest, outputDb[k]);
        highest = std::max(highest, outputDb[k]);
      }
    }
    if (g == 0)
      std::printf(
          "measured: %zu levels from %.0f to 0 dBFS, each held %.2f s, output over its last %.0f ms\n\n",
          levels, kLowestDb, hold, kMeasureSeconds * 1000);
    if (run.settings.size() > 1) std::printf("setting %zu: %s\n", g + 1, run.legend(g, "").c_str());
    std::printf("%10s %11s %9s   (dBFS, dB)\n", "input", "output", "gain");
    for (size_t k = 0; k < levels; ++k) {
      if (std::fmod(inputDb[k] - kLowestDb + 1e-9, 10.0) > 2e-9) continue;
      std::printf("%10.2f %11.2f %9.2f\n", inputDb[k], outputDb[k], outputDb[k] - inputDb[k]);
    }
    std::printf("\n");
    outputs.push_back(outputDb);
  }

  Plot::Axis y{std::floor(lowest / 10.0) * 10.0, std::ceil(highest / 10.0) * 10.0, 10.0, 2.0,
               "output level (dBFS, RMS + 3.01 dB)"};
  const int plotHeight = static_cast<int>(480 * (y.to - y.from) / 60.0);
  Plot plot(480, plotHeight, x, y);
  plot.setTitle(run.title("static curve, 1 kHz sine"), run.details());
  for (size_t g = 0; g < run.settings.size(); ++g)
    parseMarks(run.settings[g].arguments, plot, g > 0 || run.comparesPlugins() ? run.colour(g) : Plot::kGuide,
               error);
  Plot::Series unity;
  unity.x = {kLowestDb, 0.0};
  unity.y = {kLowestDb, 0.0};
  unity.colour = {0.55, 0.55, 0.55};
  unity.width = 1.2;
  unity.dashed = true;
  unity.label = "1:1, no change";
  plot.add(unity);
  for (size_t g = 0; g < run.settings.size(); ++g) {
    Plot::Series measured;
    measured.x = inputDb;
    measured.y = outputs[g];
    measured.colour = run.colour(g);
    measured.dots = step >= 1.0;
    measured.label = run.legend(g, "output level, measured");
    plot.add(measured);
  }
  return run.write(plot, "input_dbfs", "output_dbfs", inputDb, outputs);
}
