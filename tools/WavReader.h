// Reads an audio file (any format libsndfile knows, WAV first) as interleaved 32-bit floats,
// block by block, so files longer than memory still render.
#pragma once

#include <sndfile.h>

#include <string>

class WavReader {
public:
  WavReader() = default;
  ~WavReader();
  WavReader(const WavReader&) = delete;
  WavReader& operator=(const WavReader&) = delete;

  /// On failure returns false with a message in error.
  bool open(const std::string& path, std::string& error);
  int sampleRate() const { return info.samplerate; }
  int channels() const { return info.channels; }
  long long frames() const { return info.frames; }
  /// Reads up to frames frames into interleaved (channels() * frames floats); returns the
  /// frames read, fewer only at the end of the file.
  long long read(float* interleaved, long long frames);

private:
  SNDFILE* file = nullptr;
  SF_INFO info{};
};
