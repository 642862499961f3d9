// Writes a 32-bit float WAV file (WAVE_FORMAT_IEEE_FLOAT) into an OutputFile. The header
// announces the frame count given to open(); where the output can be rewritten (a new file), the
// count is corrected at finish() if fewer or more frames came. A device or FIFO cannot be
// rewritten, so there the announced length is kept by appending silence, which paddedFrames()
// reports. WAV sizes are 32-bit: a file's data may hold at most 4 GiB.
#pragma once

#include <string>

class OutputFile;

class WavWriter {
public:
  /// Opens output and writes the header for frames frames of channels channels at sampleRate Hz.
  bool open(OutputFile& output, int sampleRate, int channels, long long frames, std::string& error);
  /// Appends frames frames of interleaved samples.
  bool write(const float* interleaved, long long frames, std::string& error);
  /// Completes the header (or the announced length); the caller then commits the output.
  bool finish(std::string& error);

  long long framesWritten() const { return written; }
  long long paddedFrames() const { return padded; }

private:
  bool writeHeader(long long frames, bool inPlace, std::string& error);

  OutputFile* file = nullptr;
  int rate = 0;
  int channelCount = 0;
  long long announced = 0;
  long long written = 0;
  long long padded = 0;
};
