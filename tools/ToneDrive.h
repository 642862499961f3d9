// Drives a loaded plug-in with a 1 kHz sine whose amplitude follows a schedule, as a host plays a
// test tone: the same sine on the first two inputs (the first alone for a mono plug-in, silence
// on any further main input; the key input is silent unless setKey routes it), in blocks, and hands each
// frame's result to a sink. The plug-in's announced latency is taken out, so that the sink's frame n pairs
// input frame n with the output it caused. The sine's phase is a function of the frame number alone, so a
// level change is a pure gain step, without a click of its own. With setKey, the key input gets the same sine
// at an amplitude of its own (every key channel), so a key step can be timed against a steady main input.
#pragma once

#include <functional>

class HostedPlugin;

class ToneDrive {
public:
  static constexpr double kFrequency = 1000.0;

  /// The plug-in must be configured for rate and block and have at least one input and output.
  ToneDrive(HostedPlugin& plugin, int rate, int block);

  /// The tone's sample at frame n for a linear amplitude (1.0: a full-scale sine, 0 dBFS).
  double sample(long long n, double amplitude) const;
  /// The outputs that the sink's power is taken from: the first two, or one.
  int measuredOutputs() const { return outputs; }

  /// Routes the plug-in's key input and feeds it the tone at keyAmplitude(n) from the next run on.
  /// Before run; false (nothing changed) when the plug-in has no key input.
  bool setKey(const std::function<double(long long)>& keyAmplitude);

  /// One frame as the sink sees it: the input sample fed to each driven input and the output
  /// power, the mean over the measured outputs of the squared sample.
  using Sink = std::function<void(long long frame, double input, double outputPower)>;
  /// Resumes the plug-in, runs frames frames with amplitude(n) as frame n's amplitude (linear),
  /// then suspends it. amplitude is also asked past the end, while the latency is played out.
  void run(long long frames, const std::function<double(long long)>& amplitude, const Sink& sink);

private:
  HostedPlugin& plugin;
  int rate;
  int block;
  int outputs;
  std::function<double(long long)> key;
};
