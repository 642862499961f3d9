#include "tools/ToneDrive.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/HostedPlugin.h"

namespace {
constexpr double kTwoPi = 6.283185307179586;
}

ToneDrive::ToneDrive(HostedPlugin& plugin, int rate, int block)
    : plugin(plugin), rate(rate), block(block), outputs(std::min(2, plugin.numOutputs())) {}

double ToneDrive::sample(long long n, double amplitude) const {
  // The phase repeats every second (a whole number of cycles), so it never loses precision.
  return amplitude * std::sin(kTwoPi * kFrequency * static_cast<double>(n % rate) / rate);
}

bool ToneDrive::setKey(const std::function<double(long long)>& keyAmplitude) {
  if (plugin.keyChannels() < 1 || !plugin.routeKey()) return false;
  key = keyAmplitude;
  return true;
}

void ToneDrive::run(long long frames, const std::function<double(long long)>& amplitude, const Sink& sink) {
  const int inputCount = plugin.numInputs(), outputCount = plugin.numOutputs();
  const int driven = std::min(2, inputCount);
  const long long latency = std::max(0, plugin.initialDelay());
  std::vector<std::vector<float>> in(inputCount, std::vector<float>(block, 0.0f));
  std::vector<std::vector<float>> out(outputCount, std::vector<float>(block, 0.0f));
  std::vector<float*> inPointers(inputCount), outPointers(outputCount);
  for (int c = 0; c < inputCount; ++c) inPointers[c] = in[c].data();
  for (int c = 0; c < outputCount; ++c) outPointers[c] = out[c].data();
  const int keyCount = key ? plugin.keyChannels() : 0;
  std::vector<std::vector<float>> keyData(keyCount, std::vector<float>(block, 0.0f));
  std::vector<float*> keyPointers(keyCount);
  for (int c = 0; c < keyCount; ++c) keyPointers[c] = keyData[c].data();

  plugin.resume();
  const long long total = frames + latency;
  for (long long start = 0; start < total; start += block) {
    const int n = static_cast<int>(std::min<long long>(block, total - start));
    for (int f = 0; f < n; ++f) {
      const float x = static_cast<float>(sample(start + f, amplitude(start + f)));
      for (int c = 0; c < driven; ++c) in[c][f] = x;
      if (keyCount > 0) {
        const float k = static_cast<float>(sample(start + f, key(start + f)));
        for (int c = 0; c < keyCount; ++c) keyData[c][f] = k;
      }
    }
    if (keyCount > 0)
      plugin.processWithKey(inPointers.data(), keyPointers.data(), outPointers.data(), n);
    else
      plugin.process(inPointers.data(), outPointers.data(), n);
    for (int f = 0; f < n; ++f) {
      const long long frame = start + f - latency;
      if (frame < 0) continue;
      double power = 0.0;
      for (int c = 0; c < outputs; ++c) power += static_cast<double>(out[c][f]) * out[c][f];
      sink(frame, static_cast<float>(sample(frame, amplitude(frame))), power / outputs);
    }
  }
  plugin.suspend();
}
