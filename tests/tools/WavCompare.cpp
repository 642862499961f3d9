// wavcompare A[:channel] B[:channel]: exit 0 when the two files hold bit-identical samples (all
// channels, or the one channel named on each side, counted from 1), 1 when they differ, 2 when a
// file cannot be read. Reads through libsndfile as floats, which is exact for float WAVs.
//
// wavcompare --gain A[:channel] B[:channel] FROM: prints B's power over A's in dB, from frame FROM
// to the end (the files the same length), as a ducked render's level against its input.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Side {
  std::string path;
  int channel = 0;  // 0: all channels
  SF_INFO info{};
  std::vector<float> samples;
};

bool load(const char* argument, Side& side) {
  side.path = argument;
  const size_t colon = side.path.rfind(':');
  if (colon != std::string::npos) {
    side.channel = std::atoi(side.path.c_str() + colon + 1);
    side.path.resize(colon);
  }
  SNDFILE* file = sf_open(side.path.c_str(), SFM_READ, &side.info);
  if (file == nullptr || side.channel < 0 || side.channel > side.info.channels) {
    std::fprintf(stderr, "wavcompare: cannot read %s\n", argument);
    if (file) sf_close(file);
    return false;
  }
  side.samples.resize(static_cast<size_t>(side.info.frames) * side.info.channels);
  sf_readf_float(file, side.samples.data(), side.info.frames);
  sf_close(file);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  Side a, b;
  if (argc == 5 && std::strcmp(argv[1], "--gain") == 0) {
    if (!load(argv[2], a) || !load(argv[3], b)) return 2;
    const long long from = std::atoll(argv[4]);
    if (a.info.frames != b.info.frames || from < 0 || from >= a.info.frames) {
      std::fprintf(stderr, "wavcompare: --gain needs files of one length and a frame inside them\n");
      return 2;
    }
    double powerA = 0.0, powerB = 0.0;
    for (long long f = from; f < a.info.frames; ++f)
      for (int c = 0; c < (a.channel ? 1 : a.info.channels); ++c) {
        const double x = a.samples[f * a.info.channels + (a.channel ? a.channel - 1 : c)];
        const double y = b.samples[f * b.info.channels + (b.channel ? b.channel - 1 : c)];
        powerA += x * x;
        powerB += y * y;
      }
    std::printf("%.4f\n", 10.0 * std::log10(powerB / powerA));
    return 0;
  }
  if (argc != 3 || !load(argv[1], a) || !load(argv[2], b)) return 2;
  if (a.info.frames != b.info.frames || a.info.samplerate != b.info.samplerate) {
    std::fprintf(stderr, "wavcompare: %lld frames at %d Hz against %lld at %d Hz\n", (long long)a.info.frames,
                 a.info.samplerate, (long long)b.info.frames, b.info.samplerate);
    return 1;
  }
  const int channels = a.channel ? 1 : a.info.channels;
  if ((b.channel ? 1 : b.info.channels) != channels) {
    std::fprintf(stderr, "wavcompare: different channel counts\n");
    return 1;
  }
  for (long long f = 0; f < a.info.frames; ++f) {
    for (int c = 0; c < channels; ++c) {
      const float x = a.samples[f * a.info.channels + (a.channel ? a.channel - 1 : c)];
      const float y = b.samples[f * b.info.channels + (b.channel ? b.channel - 1 : c)];
      if (std::memcmp(&x, &y, sizeof x) != 0) {
        std::fprintf(stderr, "wavcompare: frame %lld channel %d: %.9g against %.9g\n", f, c + 1, x, y);
        return 1;
      }
    }
  }
  return 0;
}
