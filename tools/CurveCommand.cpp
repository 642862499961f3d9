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

#include "tools/Commands.h"
#include "tools/MeasurementRun.h"
#include "tools/Plot.h"
#include "tools/PluginIdentity.h"
#include "tools/ToneDrive.h"

namespace {

constexpr double kLowestDb = -60.0;
constexpr double kSineCrestDb = 3.0102999566398120;  // 20 log10(sqrt 2): amplitude over RMS
constexpr double kMeasureSeconds = 0.1;

const char kUsage[] =
    "curve <plugin> <out.png> [--csv out.csv] [--set NAME_OR_INDEX=VALUE ...] [--hold 2] [--step 1] "
    "[--rate 48000] [--block 512]";

double toDb(double power) {
  return power > 0.0 ? 10.0 * std::log10(power) : -INFINITY;
}

}  // namespace

int runCurve(int argc, char** argv) {
  MeasurementRun run;
  if (int status = run.parse(argc, argv, kUsage, {"hold", "step"})) return status;
  double hold = 0.0, step = 0.0;
  if (!parseNumber(run.arguments.value("hold", "2"), hold) || hold < 0.25 || hold > 60.0)
    return fail("--hold must be a number of seconds from 0.25 to 60", 2);
  if (!parseNumber(run.arguments.value("step", "1"), step) || step < 0.1 || step > 10.0)
    return fail("--step must be a number of dB from 0.1 to 10", 2);
  if (int status = run.load()) return status;

  std::vector<double> inputDb;
  for (int k = 0; kLowestDb + k * step <= 1e-9; ++k) inputDb.push_back(kLowestDb + k * step);
  const long long holdFrames = std::llround(hold * run.rate);
  const long long measureFrames = std::llround(kMeasureSeconds * run.rate);
  const size_t levels = inputDb.size();

  std::vector<double> power(levels, 0.0);
  ToneDrive drive(*run.plugin, run.rate, run.block);
  drive.run(
      static_cast<long long>(levels) * holdFrames,
      [&](long long n) {
        return std::pow(10.0, inputDb[std::min<size_t>(n / holdFrames, levels - 1)] / 20.0);
      },
      [&](long long frame, double, double outputPower) {
        if (frame % holdFrames >= holdFrames - measureFrames) power[frame / holdFrames] += outputPower;
      });

  std::vector<double> outputDb(levels);
  double lowest = kLowestDb, highest = 0.0;
  for (size_t k = 0; k < levels; ++k) {
    outputDb[k] = toDb(power[k] / measureFrames) + kSineCrestDb;
    if (std::isfinite(outputDb[k])) {
      lowest = std::min(lowest, outputDb[k]);
      highest = std::max(highest, outputDb[k]);
    }
  }
  std::printf("measured: %zu levels from %.0f to 0 dBFS, each held %.2f s, output over its last %.0f ms\n\n",
              levels, kLowestDb, hold, kMeasureSeconds * 1000);
  std::printf("%10s %11s %9s   (dBFS, dB)\n", "input", "output", "gain");
  for (size_t k = 0; k < levels; ++k) {
    if (std::fmod(inputDb[k] - kLowestDb + 1e-9, 10.0) > 2e-9) continue;
    std::printf("%10.2f %11.2f %9.2f\n", inputDb[k], outputDb[k], outputDb[k] - inputDb[k]);
  }
  std::printf("\n");

  Plot::Axis x{kLowestDb, 0.0, 10.0, 2.0, "input level (sine amplitude, dBFS)"};
  Plot::Axis y{std::floor(lowest / 10.0) * 10.0, std::ceil(highest / 10.0) * 10.0, 10.0, 2.0,
               "output level (RMS + 3.01 dB, dBFS)"};
  const int plotHeight = static_cast<int>(480 * (y.to - y.from) / 60.0);
  Plot plot(480, plotHeight, x, y);
  plot.setTitle(run.title() + ": static curve, 1 kHz sine", PluginIdentity::settingTexts(*run.plugin));
  Plot::Series unity;
  unity.x = {kLowestDb, 0.0};
  unity.y = {kLowestDb, 0.0};
  unity.red = unity.green = unity.blue = 0.55;
  unity.width = 1.2;
  unity.dashed = true;
  unity.label = "1:1";
  plot.add(unity);
  Plot::Series measured;
  measured.x = inputDb;
  measured.y = outputDb;
  measured.red = 0.05;
  measured.green = 0.35;
  measured.blue = 0.75;
  measured.dots = step >= 1.0;
  measured.label = "measured";
  plot.add(measured);
  return run.write(plot, "input_dbfs,output_dbfs", inputDb, outputDb);
}
