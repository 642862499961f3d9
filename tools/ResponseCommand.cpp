// vsthost response <plugin> <out.png>: the gain over time for a level step, so that attack and
// release can be seen and read off. A 1 kHz sine at -30 dBFS settles, steps to 0 dBFS for one
// second and back; the gain (output power over input power, in dB) is measured per millisecond.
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

constexpr double kQuietDb = -30.0;
constexpr long long kLoudMs = 1000;
constexpr long long kShownBeforeMs = 100;  // of the settled quiet level, drawn before the step
constexpr long long kReadingMs = 100;      // the settled gains are means over this much

const char kUsage[] =
    "response <plugin> <out.png> [--csv out.csv] [--set NAME_OR_INDEX=VALUE ...] [--settle 2] [--after 2] "
    "[--rate 48000] [--block 512]";

double meanOf(const std::vector<double>& values, long long from, long long to) {
  double sum = 0.0;
  for (long long i = from; i < to; ++i) sum += values[i];
  return sum / static_cast<double>(to - from);
}

// Milliseconds from window start until the gain has made 90% of its way from `from` to `to`;
// -1 when the change is too small to time (under 0.5 dB) or never gets that far.
double ninetyPercentMs(const std::vector<double>& gainDb, long long start, long long end, double from,
                       double to) {
  if (std::fabs(to - from) < 0.5) return -1.0;
  const double mark = from + 0.9 * (to - from);
  for (long long w = start; w < end; ++w)
    if ((to < from && gainDb[w] <= mark) || (to > from && gainDb[w] >= mark))
      return static_cast<double>(w - start + 1);
  return -1.0;
}

std::string msText(double ms) {
  if (ms < 0) return "-";
  char text[32];
  std::snprintf(text, sizeof text, "%.0f ms", ms);
  return text;
}

double niceStep(double span) {
  for (double step : {1.0, 2.0, 5.0, 10.0, 20.0, 50.0, 100.0, 200.0, 250.0, 500.0, 1000.0, 2000.0, 5000.0})
    if (span / step <= 14.0) return step;
  return 10000.0;
}

}  // namespace

int runResponse(int argc, char** argv) {
  MeasurementRun run;
  if (int status = run.parse(argc, argv, kUsage, {"settle", "after"})) return status;
  double settle = 0.0, after = 0.0;
  if (!parseNumber(run.arguments.value("settle", "2"), settle) || settle < 0.2 || settle > 60.0)
    return fail("--settle must be a number of seconds from 0.2 to 60", 2);
  if (!parseNumber(run.arguments.value("after", "2"), after) || after < 0.2 || after > 60.0)
    return fail("--after must be a number of seconds from 0.2 to 60", 2);
  if (int status = run.load()) return status;

  // Window w (one millisecond) holds frames ceil(w * rate / 1000) up to the next window's first;
  // at rates that are no multiple of 1000 the windows differ by a frame, and the gain, a ratio of
  // the same window's powers, does not care.
  const long long rate = run.rate;
  const long long beforeMs = std::llround(settle * 1000), afterMs = std::llround(after * 1000);
  const long long windows = beforeMs + kLoudMs + afterMs;
  auto windowOf = [rate](long long frame) { return frame * 1000 / rate; };
  const double quiet = std::pow(10.0, kQuietDb / 20.0);
  std::vector<double> inputPower(windows, 0.0), outputPower(windows, 0.0);
  ToneDrive drive(*run.plugin, run.rate, run.block);
  drive.run((windows * rate + 999) / 1000,
            [&](long long n) {
              const long long w = windowOf(n);
              return w >= beforeMs && w < beforeMs + kLoudMs ? 1.0 : quiet;
            },
            [&](long long frame, double input, double power) {
              const long long w = windowOf(frame);
              inputPower[w] += input * input;
              outputPower[w] += power;
            });

  std::vector<double> gainDb(windows);
  for (long long w = 0; w < windows; ++w)
    gainDb[w] = outputPower[w] > 0.0 ? 10.0 * std::log10(outputPower[w] / inputPower[w]) : -INFINITY;
  const double before = meanOf(gainDb, beforeMs - kReadingMs, beforeMs);
  const double loud = meanOf(gainDb, beforeMs + kLoudMs - kReadingMs, beforeMs + kLoudMs);
  const double settled = meanOf(gainDb, windows - kReadingMs, windows);
  const double attackMs = ninetyPercentMs(gainDb, beforeMs, beforeMs + kLoudMs, before, loud);
  const double releaseMs = ninetyPercentMs(gainDb, beforeMs + kLoudMs, windows, loud, settled);
  std::printf(
      "gain:     %.2f dB at %.0f dBFS before the step, %.2f dB at 0 dBFS after %lld ms, %.2f dB at %.0f dBFS "
      "%lld ms after the step back\n",
      before, kQuietDb, loud, kLoudMs, settled, kQuietDb, afterMs);
  std::printf(
      "timing:   90%% of the change %s after the step up (attack), %s after the step down (release)\n",
      msText(attackMs).c_str(), msText(releaseMs).c_str());

  std::vector<double> timeMs, shownDb;
  double lowest = 0.0, highest = 0.0;
  for (long long w = beforeMs - kShownBeforeMs; w < windows; ++w) {
    timeMs.push_back(static_cast<double>(w - beforeMs));
    shownDb.push_back(gainDb[w]);
    if (std::isfinite(gainDb[w])) {
      lowest = std::min(lowest, gainDb[w]);
      highest = std::max(highest, gainDb[w]);
    }
  }
  Plot::Axis x{-static_cast<double>(kShownBeforeMs), static_cast<double>(kLoudMs + afterMs), 0, 0,
               "time after the step up (ms)"};
  x.major = niceStep(x.to - x.from);
  x.minor = x.major / 5;
  Plot::Axis y{std::floor(lowest / 5.0) * 5.0 - 5.0, std::max(5.0, std::ceil(highest / 5.0) * 5.0), 0, 0,
               "gain (dB)"};
  y.major = niceStep(y.to - y.from);
  y.minor = y.major / 5;
  Plot plot(720, 320, x, y);
  plot.setTitle(run.title() + ": gain for a step from -30 to 0 dBFS and back, 1 kHz sine",
                PluginIdentity::settingTexts(*run.plugin));
  plot.addMarker(0.0, "to 0 dBFS");
  plot.addMarker(static_cast<double>(kLoudMs), "back to -30 dBFS");
  Plot::Series gain;
  gain.x = timeMs;
  gain.y = shownDb;
  gain.red = 0.75;
  gain.green = 0.2;
  gain.blue = 0.1;
  gain.width = 1.6;
  gain.label = "gain per ms; 90% of the change: " + msText(attackMs) + " up, " + msText(releaseMs) + " down";
  plot.add(gain);
  return run.write(plot, "time_ms,gain_db", timeMs, shownDb);
}
