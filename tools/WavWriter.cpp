#include "tools/WavWriter.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tools/OutputFile.h"

static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "samples are written in the host's byte order");

namespace {

constexpr uint16_t kFormatIeeeFloat = 3;
constexpr int kBytesPerSample = 4;
// RIFF header, an 18-byte fmt chunk, a fact chunk (required for non-PCM data) and the data header.
constexpr size_t kHeaderBytes = 12 + 8 + 18 + 8 + 4 + 8;
constexpr long long kMaxDataBytes = 0xffffffffLL - (kHeaderBytes - 8);

void put16(std::vector<unsigned char>& out, uint32_t v) {
  out.push_back(v & 0xff);
  out.push_back((v >> 8) & 0xff);
}

void put32(std::vector<unsigned char>& out, uint32_t v) {
  put16(out, v & 0xffff);
  put16(out, v >> 16);
}

void putTag(std::vector<unsigned char>& out, const char* tag) {
  out.insert(out.end(), tag, tag + 4);
}

}  // namespace

bool WavWriter::writeHeader(long long frames, bool inPlace, std::string& error) {
  const uint32_t blockAlign = static_cast<uint32_t>(channelCount * kBytesPerSample);
  const uint32_t dataBytes = static_cast<uint32_t>(frames * blockAlign);
  std::vector<unsigned char> header;
  putTag(header, "RIFF");
  put32(header, static_cast<uint32_t>(kHeaderBytes - 8 + dataBytes));
  putTag(header, "WAVE");
  putTag(header, "fmt ");
  put32(header, 18);
  put16(header, kFormatIeeeFloat);
  put16(header, static_cast<uint32_t>(channelCount));
  put32(header, static_cast<uint32_t>(rate));
  put32(header, static_cast<uint32_t>(rate) * blockAlign);
  put16(header, blockAlign);
  put16(header, 8 * kBytesPerSample);
  put16(header, 0);
  putTag(header, "fact");
  put32(header, 4);
  put32(header, static_cast<uint32_t>(frames));
  putTag(header, "data");
  put32(header, dataBytes);
  return inPlace ? file->writeAt(0, header.data(), header.size(), error)
                 : file->write(header.data(), header.size(), error);
}

bool WavWriter::open(OutputFile& output, int sampleRate, int channels, long long frames, std::string& error) {
  file = &output;
  rate = sampleRate;
  channelCount = channels;
  announced = frames;
  written = padded = 0;
  if (frames < 0 || frames * channels * kBytesPerSample > kMaxDataBytes) {
    error = "cannot write '" + output.path() + "': " + std::to_string(frames) +
            " frames are more than a WAV file can hold";
    return false;
  }
  return output.open(error) && writeHeader(frames, false, error);
}

bool WavWriter::write(const float* interleaved, long long frames, std::string& error) {
  const long long limit = file->rewritable() ? kMaxDataBytes / (channelCount * kBytesPerSample) : announced;
  if (written + frames > limit) {
    error = "cannot write '" + file->path() + "': more frames than " +
            (file->rewritable() ? "a WAV file can hold" : "its header announced");
    return false;
  }
  written += frames;
  return file->write(interleaved, static_cast<size_t>(frames) * channelCount * kBytesPerSample, error);
}

bool WavWriter::finish(std::string& error) {
  if (written == announced) return true;
  if (file->rewritable()) return writeHeader(written, true, error);
  const std::vector<float> silence(static_cast<size_t>(channelCount) * 4096, 0.0f);
  while (written < announced) {
    const long long frames = std::min<long long>(4096, announced - written);
    if (!file->write(silence.data(), static_cast<size_t>(frames) * channelCount * kBytesPerSample, error))
      return false;
    written += frames;
    padded += frames;
  }
  return true;
}
