// The key file of "vsthost render --key": its frames, block by block beside the main input's,
// for the plug-in's key input (HostedPlugin::keyChannels).
//
// The key plays at the main input's sample rate, so a file at another rate is refused. It is mono
// or stereo (more channels are refused): a mono key feeds every key channel, a stereo one the two
// channels of a stereo key, and the mean of its two channels a mono key. A key shorter than the
// main input ends in silence; a longer one is cut at the main input's end (both said in the report).
#pragma once

#include <string>
#include <vector>

#include "tools/WavReader.h"

class KeyInput {
public:
  /// Opens path for a plug-in whose key has keyChannels channels (at least 1), against a main
  /// input of mainRate Hz and mainFrames frames. On failure returns false with a message in error.
  bool open(const std::string& path, int mainRate, long long mainFrames, int keyChannels, std::string& error);
  /// The next frames frames into channels (keyChannels() buffers of at least frames floats),
  /// silence past the file's end.
  void read(const std::vector<float*>& channels, int frames);

  int fileChannels() const { return reader.channels(); }
  long long frames() const { return reader.frames(); }
  /// How the file's channels reach the key, for the report.
  std::string mapping() const;
  /// Empty, or why the key does not cover the main input exactly (shorter: padded; longer: cut).
  std::string lengthNote() const;
  /// The reason reading stopped early, or empty.
  std::string readError() const { return reader.readError(); }

private:
  WavReader reader;
  std::string path;
  int keyChannels = 0;
  long long mainFrames = 0;
  long long position = 0;
  bool ended = false;
  std::vector<float> block;
};
