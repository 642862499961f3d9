// vsthost render <plugin> <in.wav> <out.wav>: the whole file through the plug-in, block by block
// at the file's sample rate, into a 32-bit float WAV with the plug-in's output channels; with
// --key KEY.wav, that file's frames go to the plug-in's key input beside them (KeyInput.h). A VST3
// plug-in renders in offline mode (kOffline); --set values reach it at the first block's start.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/HostedPlugin.h"
#include "tools/KeyInput.h"
#include "tools/OutputFile.h"
#include "tools/ParameterAssignment.h"
#include "tools/PluginIdentity.h"
#include "tools/SignalStats.h"
#include "tools/Vst3HostedPlugin.h"
#include "tools/WavReader.h"
#include "tools/WavWriter.h"

namespace {

constexpr long long kDefaultBlock = 512;
constexpr long long kMaxBlock = 1 << 20;
// Files longer than this report their progress on stderr.
constexpr double kProgressSeconds = 60.0;

// Which file channel feeds each plug-in input; -1 feeds silence.
bool mapInputs(int fileChannels, int pluginInputs, std::vector<int>& source, std::string& error) {
  if (pluginInputs < 1) {
    error = "the plug-in has no audio inputs; there is nothing to feed the file to";
    return false;
  }
  if (fileChannels > pluginInputs) {
    error = "the input file has " + std::to_string(fileChannels) + " channels but the plug-in takes only " +
            std::to_string(pluginInputs) + " input" + (pluginInputs == 1 ? "" : "s");
    return false;
  }
  source.assign(pluginInputs, -1);
  if (fileChannels == 1 && pluginInputs >= 2) {
    // A mono file feeds a stereo plug-in on both sides, as a host's mono-to-stereo insert does.
    source[0] = source[1] = 0;
  } else {
    for (int c = 0; c < fileChannels; ++c) source[c] = c;
  }
  return true;
}

// A cut-off input renders what it holds; the user is told how much is missing.
void warnShort(const std::string& path, long long announced, long long held) {
  std::fprintf(
      stderr,
      "vsthost: warning: '%s' announces %lld frames but holds only %lld; rendering the %lld it holds\n",
      path.c_str(), announced, held, held);
}

void printLevels(const SignalStats& input, const SignalStats& output) {
  std::printf("\n%-8s %11s %11s %12s %12s   (dBFS)\n", "channel", "input peak", "input RMS", "output peak",
              "output RMS");
  const int rows = input.channels() > output.channels() ? input.channels() : output.channels();
  for (int c = 0; c < rows; ++c) {
    const bool in = c < input.channels(), out = c < output.channels();
    std::printf("%-8d %11s %11s %12s %12s\n", c + 1, in ? SignalStats::formatDb(input.peakDb(c)).c_str() : "",
                in ? SignalStats::formatDb(input.rmsDb(c)).c_str() : "",
                out ? SignalStats::formatDb(output.peakDb(c)).c_str() : "",
                out ? SignalStats::formatDb(output.rmsDb(c)).c_str() : "");
  }
}

}  // namespace

int runRender(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2, {"block", "set", "key"}, error, {"no-wait"}))
    return fail(error.c_str(), 2);
  if (arguments.positional().size() != 3)
    return fail(
        "usage: vsthost render <plugin> <in.wav> <out.wav> [--block N] [--set NAME_OR_INDEX=VALUE ...] "
        "[--key KEY.wav] [--no-wait]",
        2);
  const std::string& pluginPath = arguments.positional()[0];
  const std::string& inputPath = arguments.positional()[1];
  const std::string& outputPath = arguments.positional()[2];
  const bool withKey = arguments.has("key");
  const std::string keyPath = arguments.value("key", "");
  long long block = kDefaultBlock;
  if (!parseInteger(arguments.value("block", std::to_string(kDefaultBlock)), 1, kMaxBlock, block))
    return fail(("--block must be a whole number of frames from 1 to " + std::to_string(kMaxBlock)).c_str(),
                2);

  // Before anything is read: an output that is the input (or the plug-in) is refused here.
  OutputFile output;
  std::vector<std::string> inputFiles = {inputPath, pluginPath};
  if (withKey) inputFiles.push_back(keyPath);
  if (!output.prepare(outputPath, inputFiles, error)) return fail(error.c_str());
  output.setWaitForReader(!arguments.has("no-wait"));

  WavReader reader;
  if (!reader.open(inputPath, error)) return fail(error.c_str());
  const std::unique_ptr<HostedPlugin> hosted = HostedPlugin::open(pluginPath, error);
  if (hosted == nullptr) return fail(error.c_str());
  HostedPlugin& plugin = *hosted;
  std::vector<int> source;
  if (!mapInputs(reader.channels(), plugin.numInputs(), source, error)) return fail(error.c_str());
  if (plugin.numOutputs() < 1) return fail("the plug-in has no audio outputs");
  KeyInput key;
  if (withKey) {
    if (plugin.keyChannels() < 1)
      return fail(
          ("--key: '" + pluginPath + "' has no key input (side chain) to feed it to; see 'vsthost info'")
              .c_str());
    if (!key.open(keyPath, reader.sampleRate(), reader.frames(), plugin.keyChannels(), error))
      return fail(error.c_str());
  }

  if (auto* vst3 = dynamic_cast<Vst3HostedPlugin*>(&plugin)) vst3->setOffline(true);
  plugin.configure(reader.sampleRate(), static_cast<int>(block));
  if (withKey && !plugin.routeKey()) return fail("the plug-in would not take audio at its key input");
  const std::vector<std::string> sets = arguments.values("set");
  if (!ParameterAssignment::applyAll(sets, plugin, error)) return fail(error.c_str(), 2);

  const int fileChannels = reader.channels(), inputs = plugin.numInputs(), outputs = plugin.numOutputs();
  std::printf("plug-in:  %s, %d in / %d out, %s\n", PluginIdentity::displayName(plugin, pluginPath).c_str(),
              inputs, outputs, plugin.identifier().c_str());
  std::printf("input:    %s, %d Hz, %d channel%s, %lld frames (%.2f s)\n", inputPath.c_str(),
              reader.sampleRate(), fileChannels, fileChannels == 1 ? "" : "s", reader.frames(),
              static_cast<double>(reader.frames()) / reader.sampleRate());
  if (fileChannels == 1 && inputs >= 2) std::printf("mapping:  the mono channel feeds inputs 1 and 2\n");
  for (int i = 0; i < inputs; ++i)
    if (source[i] < 0) std::printf("mapping:  input %d gets silence\n", i + 1);
  if (withKey) {
    std::printf("key:      %s, %d channel%s, %lld frames, into the %s (%d channel%s)\n", keyPath.c_str(),
                key.fileChannels(), key.fileChannels() == 1 ? "" : "s", key.frames(),
                plugin.keyDescription().c_str(), plugin.keyChannels(), plugin.keyChannels() == 1 ? "" : "s");
    std::printf("mapping:  %s\n", key.mapping().c_str());
    if (!key.lengthNote().empty()) std::printf("note:     %s\n", key.lengthNote().c_str());
  } else if (plugin.keyChannels() > 0) {
    std::printf("key:      the %s is left unrouted\n", plugin.keyDescription().c_str());
  }
  std::printf("block:    %lld frames\n", block);
  ParameterAssignment::printApplied(sets, plugin);
  if (reader.headerFrames() > reader.frames()) warnShort(inputPath, reader.headerFrames(), reader.frames());

  WavWriter writer;
  if (!writer.open(output, reader.sampleRate(), outputs, reader.frames(), error)) return fail(error.c_str());

  std::vector<float> fileBlock(static_cast<size_t>(block) * fileChannels);
  std::vector<float> outputBlock(static_cast<size_t>(block) * outputs);
  std::vector<std::vector<float>> inputData(inputs, std::vector<float>(block, 0.0f));
  std::vector<std::vector<float>> outputData(outputs, std::vector<float>(block, 0.0f));
  std::vector<std::vector<float>> keyData(withKey ? plugin.keyChannels() : 0,
                                          std::vector<float>(block, 0.0f));
  std::vector<float*> inputPointers(inputs), outputPointers(outputs), keyPointers;
  for (auto& channel : keyData) keyPointers.push_back(channel.data());
  for (int i = 0; i < inputs; ++i) inputPointers[i] = inputData[i].data();
  for (int o = 0; o < outputs; ++o) outputPointers[o] = outputData[o].data();
  SignalStats inputStats(fileChannels), outputStats(outputs);

  const bool showProgress = reader.frames() > kProgressSeconds * reader.sampleRate();
  int lastTenth = 0;
  long long done = 0;
  plugin.resume();
  for (;;) {
    const long long got = reader.read(fileBlock.data(), block);
    if (got <= 0) break;
    const int frames = static_cast<int>(got);
    inputStats.addInterleaved(fileBlock.data(), got);
    for (int i = 0; i < inputs; ++i)
      for (int f = 0; f < frames; ++f)
        inputData[i][f] = source[i] < 0 ? 0.0f : fileBlock[static_cast<size_t>(f) * fileChannels + source[i]];
    if (withKey) {
      key.read(keyPointers, frames);
      plugin.processWithKey(inputPointers.data(), keyPointers.data(), outputPointers.data(), frames);
    } else {
      plugin.process(inputPointers.data(), outputPointers.data(), frames);
    }
    for (int o = 0; o < outputs; ++o)
      for (int f = 0; f < frames; ++f) outputBlock[static_cast<size_t>(f) * outputs + o] = outputData[o][f];
    outputStats.addInterleaved(outputBlock.data(), got);
    if (!writer.write(outputBlock.data(), got, error)) return fail(error.c_str());
    done += got;
    if (showProgress && done * 10 / reader.frames() > lastTenth) {
      lastTenth = static_cast<int>(done * 10 / reader.frames());
      std::fprintf(stderr, "vsthost: rendered %d%%\n", lastTenth * 10);
    }
  }

  // Read before suspending: the meters belong to the running effect, not to a stopped one.
  float meters[3] = {0.0f, 0.0f, 0.0f};
  const bool veltran = PluginIdentity::isVeltran(plugin);
  if (veltran)
    for (int i = 0; i < 3; ++i) meters[i] = plugin.getParameter(15 + i);
  plugin.suspend();

  const std::string readError = reader.readError();
  if (!readError.empty())
    return fail(
        ("cannot read audio file '" + inputPath + "' after " + std::to_string(done) + " frames: " + readError)
            .c_str());
  if (withKey && !key.readError().empty())
    return fail(("--key: cannot read audio file '" + keyPath + "': " + key.readError()).c_str());
  if (done < reader.frames()) warnShort(inputPath, reader.frames(), done);
  if (!writer.finish(error) || !output.commit(error)) return fail(error.c_str());

  printLevels(inputStats, outputStats);
  if (veltran)
    std::printf("\nmeters:   needle %.6f, left tube %.6f, right tube %.6f\n", meters[0], meters[1],
                meters[2]);
  std::printf("\nwrote:    %s, %d channel%s, 32-bit float, %lld frames\n", outputPath.c_str(), outputs,
              outputs == 1 ? "" : "s", done);
  if (writer.paddedFrames() > 0)
    std::printf("          and %lld frames of silence after them, the length its header announced\n",
                writer.paddedFrames());
  return 0;
}
