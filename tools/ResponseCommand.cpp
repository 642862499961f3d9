// vsthost response <plugin> <out.png>: the gain over time for a level step, so that attack and
// release can be seen and read off. A 1 kHz sine at -30 dBFS settles, steps to 0 dBFS for one
// second and back; the gain (output power over input power, in dB) is measured per millisecond.
// The picture shows two stretches of time, each as long as its change takes: from just before the
// step up, and from just before the step back, with the input level drawn beside the gain.
//
// With --key-step the step is the key's: the key input gets the sine stepping from -30 to 0 dBFS
// and back while the main input holds the same sine steady at --tone dBFS (-20 unless given); the
// gain is still the output's over the main input's, so it shows the gain reduction the key causes.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Commands.h"
#include "tools/MeasurementRun.h"
#include "tools/Plot.h"
#include "tools/ToneDrive.h"

namespace {

constexpr double kQuietDb = -30.0;
constexpr double kDefaultToneDb = -20.0;  // the main input's level under --key-step
constexpr long long kLoudMs = 1000;
constexpr long long kShownBeforeMs = 100;  // of the settled quiet level, drawn before the step
constexpr long long kReadingMs = 100;      // the settled gains are means over this much

const char kUsage[] =
    "response <plugin> <out.png> [--csv out.csv] [--set NAME_OR_INDEX=VALUE ...] [--settle 2] [--after 2] "
    "[--rate 48000] [--block 512] [--key-step [--tone -20]] [--title TEXT] [--detail TEXT ...] [--legend "
    "TEXT] "
    "[--group [--plugin PATH] [--set ...] [--legend TEXT]]...";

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
    if (span / step <= 8.0) return step;
  return 10000.0;
}

// How much time a panel shows after its step: four times the slowest 90% time, rounded up to
// 1, 2 or 5 times a power of ten, within [20 ms, longest]; the longest when nothing was timed.
double shownMs(double slowest, double longest) {
  if (slowest <= 0.0) return longest;
  double shown = 20.0;
  for (double decade = 10.0; shown < 4.0 * slowest && decade < 1e6; decade *= 10.0)
    for (double m : {2.0, 5.0, 10.0})
      if (shown < 4.0 * slowest) shown = m * decade;
  return std::min(shown, longest);
}

struct Measured {
  std::vector<double> gainDb;  // per millisecond window
  double attackMs, releaseMs;
};

}  // namespace

int runResponse(int argc, char** argv) {
  MeasurementRun run;
  if (int status = run.parse(argc, argv, kUsage, {"settle", "after", "tone"}, {}, {"key-step"}))
    return status;
  const bool keyStep = run.arguments.has("key-step");
  double toneDb = kDefaultToneDb;
  if (run.arguments.has("tone") && !keyStep)
    return fail("--tone is the main input's level under --key-step", 2);
  if (!parseNumber(run.arguments.value("tone", "-20"), toneDb) || toneDb < -60.0 || toneDb > 0.0)
    return fail("--tone must be a level in dBFS from -60 to 0", 2);
  double settle = 0.0, after = 0.0;
  if (!parseNumber(run.arguments.value("settle", "2"), settle) || settle < 0.2 || settle > 60.0)
    return fail("--settle must be a number of seconds from 0.2 to 60", 2);
  if (!parseNumber(run.arguments.value("after", "2"), after) || after < 0.2 || after > 60.0)
    return fail("--after must be a number of seconds from 0.2 to 60", 2);
  if (int status = run.load(keyStep)) return status;

  // Window w (one millisecond) holds frames ceil(w * rate / 1000) up to the next window's first;
  // at rates that are no multiple of 1000 the windows differ by a frame, and the gain, a ratio of
  // the same window's powers, does not care.
  const long long rate = run.rate;
  const long long beforeMs = std::llround(settle * 1000), afterMs = std::llround(after * 1000);
  const long long windows = beforeMs + kLoudMs + afterMs;
  auto windowOf = [rate](long long frame) { return frame * 1000 / rate; };
  const double quiet = std::pow(10.0, kQuietDb / 20.0);
  const double tone = std::pow(10.0, toneDb / 20.0);
  auto step = [&](long long n) {
    const long long w = windowOf(n);
    return w >= beforeMs && w < beforeMs + kLoudMs ? 1.0 : quiet;
  };
  if (keyStep)
    std::printf("key:      the key steps from %.0f to 0 dBFS and back; the main input holds %g dBFS\n",
                kQuietDb, toneDb);

  std::vector<Measured> measured;
  double lowest = kQuietDb, highest = 0.0, slowestAttack = 0.0, slowestRelease = 0.0;
  for (size_t g = 0; g < run.settings.size(); ++g) {
    std::vector<double> inputPower(windows, 0.0), outputPower(windows, 0.0);
    ToneDrive drive(*run.settings[g].plugin, run.rate, run.block);
    if (keyStep && !drive.setKey(step)) return fail("the plug-in would not take audio at its key input");
    drive.run((windows * rate + 999) / 1000, [&](long long n) { return keyStep ? tone : step(n); },
              [&](long long frame, double input, double power) {
                const long long w = windowOf(frame);
                inputPower[w] += input * input;
                outputPower[w] += power;
              });
    Measured m;
    m.gainDb.resize(windows);
    for (long long w = 0; w < windows; ++w) {
      m.gainDb[w] = outputPower[w] > 0.0 ? 10.0 * std::log10(outputPower[w] / inputPower[w]) : -INFINITY;
      if (w >= beforeMs - kShownBeforeMs && std::isfinite(m.gainDb[w])) {
        lowest = std::min(lowest, m.gainDb[w]);
        highest = std::max(highest, m.gainDb[w]);
      }
    }
    const double before = meanOf(m.gainDb, beforeMs - kReadingMs, beforeMs);
    const double loud = meanOf(m.gainDb, beforeMs + kLoudMs - kReadingMs, beforeMs + kLoudMs);
    const double settled = meanOf(m.gainDb, windows - kReadingMs, windows);
    m.attackMs = ninetyPercentMs(m.gainDb, beforeMs, beforeMs + kLoudMs, before, loud);
    m.releaseMs = ninetyPercentMs(m.gainDb, beforeMs + kLoudMs, windows, loud, settled);
    slowestAttack = std::max(slowestAttack, m.attackMs);
    slowestRelease = std::max(slowestRelease, m.releaseMs);
    if (run.settings.size() > 1) std::printf("setting %zu: %s\n", g + 1, run.legend(g, "").c_str());
    std::printf(
        "gain:     %.2f dB at %.0f dBFS before the step, %.2f dB at 0 dBFS after %lld ms, %.2f dB at %.0f "
        "dBFS "
        "%lld ms after the step back%s\n",
        before, kQuietDb, loud, kLoudMs, settled, kQuietDb, afterMs, keyStep ? " (the key's levels)" : "");
    std::printf(
        "timing:   90%% of the change %s after the step up (attack), %s after the step down (release)\n",
        msText(m.attackMs).c_str(), msText(m.releaseMs).c_str());
    measured.push_back(std::move(m));
  }

  // The CSV holds every window from kShownBeforeMs before the step up to the end.
  std::vector<double> timeMs;
  std::vector<std::vector<double>> shownDb(measured.size());
  for (long long w = beforeMs - kShownBeforeMs; w < windows; ++w) {
    timeMs.push_back(static_cast<double>(w - beforeMs));
    for (size_t g = 0; g < measured.size(); ++g) shownDb[g].push_back(measured[g].gainDb[w]);
  }

  Plot::Axis y{std::floor(lowest / 5.0) * 5.0 - 5.0, std::max(5.0, std::ceil(highest / 5.0) * 5.0), 0, 0,
               keyStep ? "key level (dBFS) and gain (dB)" : "input level (dBFS) and gain (dB)"};
  y.major = niceStep(y.to - y.from) >= 5.0 ? 5.0 : niceStep(y.to - y.from);
  y.minor = y.major / 5;
  // Two panels, each from a tenth of its span before its step: the step up, then the step back.
  const double upMs = shownMs(slowestAttack, static_cast<double>(kLoudMs));
  const double backMs = shownMs(slowestRelease, static_cast<double>(afterMs));
  const long long steps[] = {beforeMs, beforeMs + kLoudMs};
  const double spans[] = {upMs, backMs};
  const char* labels[] = {
      keyStep ? "time after the key's step up to 0 dBFS (ms)" : "time after the step up to 0 dBFS (ms)",
      keyStep ? "time after the key's step back to -30 dBFS (ms)"
              : "time after the step back to -30 dBFS (ms)"};
  auto timeAxis = [&](int panel) {
    Plot::Axis x{-spans[panel] / 10.0, spans[panel], niceStep(spans[panel] * 1.1), 0, labels[panel]};
    x.minor = x.major / 5;
    return x;
  };
  Plot plot(400, 320, timeAxis(0), y);
  char what[160];
  if (keyStep)
    std::snprintf(what, sizeof what,
                  "gain of a %g dBFS tone for a key step from -30 to 0 dBFS and back, 1 kHz sine", toneDb);
  else
    std::snprintf(what, sizeof what, "gain for a step from -30 to 0 dBFS and back, 1 kHz sine");
  plot.setTitle(run.title(what), run.details());
  for (int panel = 0; panel < 2; ++panel) {
    if (panel == 1) plot.addPanel(400, timeAxis(1), "");
    const long long first = steps[panel] - std::llround(spans[panel] / 10.0);
    const long long last = std::min(windows, steps[panel] + std::llround(spans[panel]) + 1);
    Plot::Series input;
    input.colour = {0.35, 0.35, 0.35};
    input.width = 1.4;
    input.dashed = true;
    input.label = keyStep ? "key level (dBFS, sine amplitude)" : "input level (dBFS, sine amplitude)";
    // The input as the step it is, straight up or down at 0 ms.
    const double levelBefore = panel == 0 ? kQuietDb : 0.0, levelAfter = panel == 0 ? 0.0 : kQuietDb;
    input.x = {-spans[panel] / 10.0, 0.0, 0.0, spans[panel]};
    input.y = {levelBefore, levelBefore, levelAfter, levelAfter};
    plot.add(input);
    for (size_t g = 0; g < measured.size(); ++g) {
      const double ninety = panel == 0 ? measured[g].attackMs : measured[g].releaseMs;
      if (ninety > 0.0) plot.addMarker(ninety, "90% in " + msText(ninety), run.colour(g));
      Plot::Series gain;
      gain.colour = run.colour(g);
      gain.width = 1.8;
      gain.label = run.settings.size() == 1 ? "gain (dB)" : "gain (dB): " + run.legend(g, "");
      for (long long w = first; w < last; ++w) {
        gain.x.push_back(static_cast<double>(w - steps[panel]));
        gain.y.push_back(measured[g].gainDb[w]);
      }
      plot.add(gain);
    }
  }
  return run.write(plot, "time_ms", "gain_db", timeMs, shownDb);
}
