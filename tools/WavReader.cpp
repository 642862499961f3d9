#include "tools/WavReader.h"

WavReader::~WavReader() {
  if (file != nullptr) sf_close(file);
}

bool WavReader::open(const std::string& path, std::string& error) {
  info = SF_INFO{};
  file = sf_open(path.c_str(), SFM_READ, &info);
  if (file == nullptr) {
    error = "cannot read audio file '" + path + "': " + sf_strerror(nullptr);
    return false;
  }
  if (info.channels < 1 || info.samplerate < 1) {
    error = "audio file '" + path + "' has no channels or no sample rate";
    sf_close(file);
    file = nullptr;
    return false;
  }
  return true;
}

long long WavReader::read(float* interleaved, long long frames) {
  return file != nullptr ? sf_readf_float(file, interleaved, frames) : 0;
}
