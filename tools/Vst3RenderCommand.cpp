// vsthost render <bundle.vst3> <in.wav> <out.wav>: as the VST 2.4 render, through a VST3
// plug-in's main stereo buses, offline (kOffline) at the file's rate; --set values reach the
// processor at offset 0 of the first block.
#include <cstdio>
#include <string>
#include <vector>

#include "tools/Arguments.h"
#include "tools/Commands.h"
#include "tools/OutputFile.h"
#include "tools/SignalStats.h"
#include "tools/Vst3Commands.h"
#include "tools/Vst3HostedPlugin.h"
#include "tools/WavReader.h"
#include "tools/WavWriter.h"

namespace {

constexpr long long kDefaultBlock = 512;
constexpr long long kMaxBlock = 1 << 20;

}  // namespace

int runVst3Render(int argc, char** argv) {
  Arguments arguments;
  std::string error;
  if (!arguments.parse(argc, argv, 2, {"block", "set"}, error)) return fail(error.c_str(), 2);
  if (arguments.positional().size() != 3)
    return fail(
        "usage: vsthost render <plugin> <in.wav> <out.wav> [--block N] [--set NAME_OR_INDEX=VALUE ...]", 2);
  const std::string& pluginPath = arguments.positional()[0];
  const std::string& inputPath = arguments.positional()[1];
  const std::string& outputPath = arguments.positional()[2];
  long long block = kDefaultBlock;
  if (!parseInteger(arguments.value("block", std::to_string(kDefaultBlock)), 1, kMaxBlock, block))
    return fail(("--block must be a whole number of frames from 1 to " + std::to_string(kMaxBlock)).c_str(),
                2);

  OutputFile output;
  if (!output.prepare(outputPath, {inputPath, pluginPath}, error)) return fail(error.c_str());
  WavReader reader;
  if (!reader.open(inputPath, error)) return fail(error.c_str());
  Vst3HostedPlugin plugin;
  if (!plugin.load(pluginPath, error)) return fail(error.c_str());
  const int fileChannels = reader.channels(), inputs = plugin.numInputs(), outputs = plugin.numOutputs();
  if (inputs < 1) return fail("the plug-in has no main audio input; there is nothing to feed the file to");
  if (fileChannels > inputs)
    return fail(("the input file has " + std::to_string(fileChannels) +
                 " channels but the plug-in takes only " + std::to_string(inputs))
                    .c_str());
  plugin.setOffline(true);
  plugin.configure(reader.sampleRate(), static_cast<int>(block));
  if (!applyVst3Sets(arguments.values("set"), plugin, error)) return fail(error.c_str(), 2);

  std::printf("plug-in:  %s (%s), VST3, %d in / %d out, class %s\n", plugin.effectName().c_str(),
              plugin.vendorString().c_str(), inputs, outputs, plugin.classId().c_str());
  std::printf("input:    %s, %d Hz, %d channel%s, %lld frames\n", inputPath.c_str(), reader.sampleRate(),
              fileChannels, fileChannels == 1 ? "" : "s", reader.frames());
  std::printf("block:    %lld frames\n", block);

  WavWriter writer;
  if (!writer.open(output, reader.sampleRate(), outputs, reader.frames(), error)) return fail(error.c_str());
  std::vector<float> fileBlock(static_cast<size_t>(block) * fileChannels), outputBlock(block * outputs);
  std::vector<std::vector<float>> inputData(inputs, std::vector<float>(block)),
      outputData(outputs, inputData[0]);
  std::vector<float*> inputPointers, outputPointers;
  for (auto& channel : inputData) inputPointers.push_back(channel.data());
  for (auto& channel : outputData) outputPointers.push_back(channel.data());
  SignalStats inputStats(fileChannels), outputStats(outputs);

  long long done = 0;
  plugin.resume();
  for (long long got; (got = reader.read(fileBlock.data(), block)) > 0; done += got) {
    inputStats.addInterleaved(fileBlock.data(), got);
    for (int i = 0; i < inputs; ++i)
      for (long long f = 0; f < got; ++f)
        // A mono file feeds both sides; channels the file lacks otherwise get silence.
        inputData[i][f] = fileChannels == 1  ? fileBlock[f]
                          : i < fileChannels ? fileBlock[f * fileChannels + i]
                                             : 0.0f;
    plugin.process(inputPointers.data(), outputPointers.data(), static_cast<int>(got));
    for (int o = 0; o < outputs; ++o)
      for (long long f = 0; f < got; ++f) outputBlock[f * outputs + o] = outputData[o][f];
    outputStats.addInterleaved(outputBlock.data(), got);
    if (!writer.write(outputBlock.data(), got, error)) return fail(error.c_str());
  }
  plugin.suspend();
  const std::string readError = reader.readError();
  if (!readError.empty()) return fail(("cannot read audio file '" + inputPath + "': " + readError).c_str());
  if (!writer.finish(error) || !output.commit(error)) return fail(error.c_str());

  std::printf("\n%-8s %11s %11s %12s %12s   (dBFS)\n", "channel", "input peak", "input RMS", "output peak",
              "output RMS");
  for (int c = 0; c < outputs; ++c) {
    const bool in = c < fileChannels;
    std::printf("%-8d %11s %11s %12s %12s\n", c + 1,
                in ? SignalStats::formatDb(inputStats.peakDb(c)).c_str() : "",
                in ? SignalStats::formatDb(inputStats.rmsDb(c)).c_str() : "",
                SignalStats::formatDb(outputStats.peakDb(c)).c_str(),
                SignalStats::formatDb(outputStats.rmsDb(c)).c_str());
  }
  std::printf("\nwrote:    %s, %d channel%s, 32-bit float, %lld frames\n", outputPath.c_str(), outputs,
              outputs == 1 ? "" : "s", done);
  return 0;
}
