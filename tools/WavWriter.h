// Writes a 32-bit float WAV without ever leaving a partial file under the target's name: the
// samples go to a temporary file next to the target, which commit renames over it. A writer
// destroyed without commit removes its temporary file.
#pragma once

#include <sndfile.h>

#include <string>

class WavWriter {
public:
  WavWriter() = default;
  ~WavWriter();
  WavWriter(const WavWriter&) = delete;
  WavWriter& operator=(const WavWriter&) = delete;

  bool open(const std::string& targetPath, int sampleRate, int channels, std::string& error);
  /// Appends frames frames of interleaved samples.
  bool write(const float* interleaved, long long frames, std::string& error);
  /// Closes the file and moves it to the target's name.
  bool commit(std::string& error);

private:
  void discard();

  SNDFILE* file = nullptr;
  std::string target;
  std::string temporary;
};
