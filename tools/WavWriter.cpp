#include "tools/WavWriter.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

WavWriter::~WavWriter() { discard(); }

bool WavWriter::open(const std::string& targetPath, int sampleRate, int channels, std::string& error) {
  discard();
  target = targetPath;
  // Same folder as the target, so the rename stays on one file system and is atomic.
  temporary = targetPath + ".partial-" + std::to_string(getpid());
  SF_INFO info{};
  info.samplerate = sampleRate;
  info.channels = channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  file = sf_open(temporary.c_str(), SFM_WRITE, &info);
  if (file == nullptr) {
    error = "cannot write '" + target + "': " + sf_strerror(nullptr);
    temporary.clear();
    return false;
  }
  return true;
}

bool WavWriter::write(const float* interleaved, long long frames, std::string& error) {
  if (file != nullptr && sf_writef_float(file, interleaved, frames) == frames) return true;
  error = "cannot write '" + target + "': " + (file ? sf_strerror(file) : "not open");
  return false;
}

bool WavWriter::commit(std::string& error) {
  if (file == nullptr) {
    error = "cannot write '" + target + "': not open";
    return false;
  }
  const int closed = sf_close(file);
  file = nullptr;
  if (closed != 0) {
    error = "cannot finish '" + target + "': " + sf_error_number(closed);
    discard();
    return false;
  }
  if (std::rename(temporary.c_str(), target.c_str()) != 0) {
    error = "cannot rename the output to '" + target + "': " + std::strerror(errno);
    discard();
    return false;
  }
  temporary.clear();
  return true;
}

void WavWriter::discard() {
  if (file != nullptr) sf_close(file);
  file = nullptr;
  if (!temporary.empty()) std::remove(temporary.c_str());
  temporary.clear();
}
