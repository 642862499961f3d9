#include "tools/WavReader.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace {

uint32_t le32(const unsigned char* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// The data chunk's length in frames, read from the RIFF chunk list itself: -1 where there is none
// or it says nothing (0 or 0xffffffff, as streaming writers leave it).
long long announcedWavFrames(const std::string& path) {
  FILE* in = std::fopen(path.c_str(), "rb");
  if (in == nullptr) return -1;
  long long frames = -1;
  unsigned char head[12];
  uint32_t blockAlign = 0;
  if (std::fread(head, 1, 12, in) == 12 && std::memcmp(head, "RIFF", 4) == 0 &&
      std::memcmp(head + 8, "WAVE", 4) == 0) {
    unsigned char chunk[8];
    while (std::fread(chunk, 1, 8, in) == 8) {
      const uint32_t size = le32(chunk + 4);
      if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
        unsigned char format[16];
        if (std::fread(format, 1, 16, in) != 16) break;
        blockAlign = format[12] | format[13] << 8;
        if (std::fseek(in, static_cast<long>(size - 16 + (size & 1)), SEEK_CUR) != 0) break;
        continue;
      }
      if (std::memcmp(chunk, "data", 4) == 0) {
        if (blockAlign > 0 && size != 0 && size != 0xffffffffu) frames = size / blockAlign;
        break;
      }
      if (std::fseek(in, static_cast<long>(size) + (size & 1), SEEK_CUR) != 0) break;
    }
  }
  std::fclose(in);
  return frames;
}

}  // namespace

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
  announced = (info.format & SF_FORMAT_TYPEMASK) == SF_FORMAT_WAV ? announcedWavFrames(path) : -1;
  return true;
}

long long WavReader::read(float* interleaved, long long frames) {
  return file != nullptr ? sf_readf_float(file, interleaved, frames) : 0;
}

std::string WavReader::readError() const {
  return file != nullptr && sf_error(file) != SF_ERR_NO_ERROR ? sf_strerror(file) : "";
}
