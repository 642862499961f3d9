// vsthost generate-demo <out.wav>: the default input, drum-like bursts with loud and quiet hits;
// with --tone, a steady 1 kHz sine at a level (or silence) instead, such as a key for --key.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/DemoSignal.h"
#include "tools/OutputFile.h"
#include "tools/WavWriter.h"

int runGenerateDemo(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2, {"seconds", "rate", "channels", "tone"}, error))
    return fail(error.c_str(), 2);
  if (arguments.positional().size() != 1)
    return fail(
        "usage: vsthost generate-demo <out.wav> [--seconds 8] [--rate 44100] [--channels 2] [--tone "
        "DBFS|silence]",
        2);
  double seconds = 0.0;
  long long rate = 0, channels = 0;
  if (!parseNumber(arguments.value("seconds", "8"), seconds) || seconds <= 0.0 || seconds > 3600.0)
    return fail("--seconds must be a number above 0 and at most 3600", 2);
  if (!parseInteger(arguments.value("rate", "44100"), 8000, 768000, rate))
    return fail("--rate must be a whole number of Hz from 8000 to 768000", 2);
  if (!parseInteger(arguments.value("channels", "2"), 1, 2, channels))
    return fail("--channels must be 1 or 2", 2);

  const std::string& path = arguments.positional()[0];
  OutputFile output;
  if (!output.prepare(path, {}, error)) return fail(error.c_str());
  const bool tone = arguments.has("tone");
  double toneDb = 0.0;
  const std::string toneText = arguments.value("tone", "");
  if (tone && toneText != "silence" && (!parseNumber(toneText, toneDb) || toneDb > 0.0 || toneDb < -200.0))
    return fail("--tone must be a level in dBFS from -200 to 0 (sine amplitude), or silence", 2);
  std::vector<float> samples;
  if (tone) {
    // The phase repeats every second, a whole number of cycles.
    const double amplitude = toneText == "silence" ? 0.0 : std::pow(10.0, toneDb / 20.0);
    const long long frames = std::llround(seconds * rate);
    samples.resize(static_cast<size_t>(frames * channels));
    for (long long n = 0; n < frames; ++n)
      for (long long c = 0; c < channels; ++c)
        samples[n * channels + c] = static_cast<float>(
            amplitude * std::sin(6.283185307179586 * 1000.0 * static_cast<double>(n % rate) / rate));
  } else {
    samples = DemoSignal::drums(static_cast<int>(rate), seconds, static_cast<int>(channels));
  }
  WavWriter writer;
  const long long frames = static_cast<long long>(samples.size()) / channels;
  if (!writer.open(output, static_cast<int>(rate), static_cast<int>(channels), frames, error) ||
      !writer.write(samples.data(), frames, error) || !writer.finish(error) || !output.commit(error))
    return fail(error.c_str());
  std::printf("wrote:    %s, %lld Hz, %lld channel%s, %lld frames (%.2f s) of %s\n", path.c_str(), rate,
              channels, channels == 1 ? "" : "s", frames, static_cast<double>(frames) / rate,
              !tone                   ? "drum-like bursts"
              : toneText == "silence" ? "silence"
                                      : ("a 1 kHz sine at " + toneText + " dBFS").c_str());
  return 0;
}
