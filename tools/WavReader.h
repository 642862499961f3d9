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
  /// The frames that the file holds (libsndfile counts what is there, not what a header claims).
  long long frames() const { return info.frames; }
  /// The frames that a WAV file's data chunk announces, which a cut-off file does not hold; -1
  /// for other formats and for streamed WAV files that announce no length.
  long long headerFrames() const { return announced; }
  /// Reads up to frames frames into interleaved (channels() * frames floats); returns the
  /// frames read, fewer only at the end of the file or on a read error.
  long long read(float* interleaved, long long frames);
  /// The reason reading stopped early, or empty when the file simply ended.
  std::string readError() const;

private:
  SNDFILE* file = nullptr;
  SF_INFO info{};
  long long announced = -1;
};
