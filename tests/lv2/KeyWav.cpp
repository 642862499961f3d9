// lv2_key_wav, the files of the LV2 key input's tests (32-bit float WAV):
//   lv2_key_wav join MAIN KEY OUT            OUT holds MAIN's two channels, then KEY's two, as
//                                            lv2apply gives a four-channel file to the plug-in's
//                                            four audio inputs; KEY "silence" is zeros
//   lv2_key_wav tone OUT RATE SECONDS HZ DB  a stereo sine of amplitude DB dBFS
//   lv2_key_wav gain IN OUT FROM             OUT's level against IN's (their first two channels)
//                                            from FROM seconds on, in dB: "MEAN MIN MAX", the
//                                            mean over that stretch and the extremes of its
//                                            50 ms pieces (those whose input is above -80 dBFS)
// Exit 2 for a file that cannot be read or written, or arguments that make no sense.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Audio {
  int rate = 0, channels = 0;
  std::vector<float> samples;  // interleaved
  long frames() const { return channels ? static_cast<long>(samples.size()) / channels : 0; }
  float at(long frame, int channel) const { return samples[frame * channels + channel]; }
};

bool readFile(const char* path, Audio& audio) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path, SFM_READ, &info);
  if (!file) return false;
  audio.rate = info.samplerate;
  audio.channels = info.channels;
  audio.samples.resize(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t got = sf_readf_float(file, audio.samples.data(), info.frames);
  sf_close(file);
  audio.samples.resize(static_cast<size_t>(got) * info.channels);
  return true;
}

bool writeFile(const char* path, const Audio& audio) {
  SF_INFO info{};
  info.samplerate = audio.rate;
  info.channels = audio.channels;
  info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
  SNDFILE* file = sf_open(path, SFM_WRITE, &info);
  if (!file) return false;
  const sf_count_t wrote = sf_writef_float(file, audio.samples.data(), audio.frames());
  sf_close(file);
  return wrote == audio.frames();
}

int fail(const std::string& why) {
  std::fprintf(stderr, "lv2_key_wav: %s\n", why.c_str());
  return 2;
}

double db(double x) {
  return x > 0.0 ? 20.0 * std::log10(x) : -999.0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "join" && argc == 5) {
    Audio main, key, out;
    if (!readFile(argv[2], main) || main.channels != 2) return fail(std::string("no stereo file ") + argv[2]);
    const bool silence = std::strcmp(argv[3], "silence") == 0;
    if (!silence && (!readFile(argv[3], key) || key.channels != 2))
      return fail(std::string("no stereo file ") + argv[3]);
    out.rate = main.rate;
    out.channels = 4;
    for (long i = 0; i < main.frames(); ++i) {
      const bool keyed = !silence && i < key.frames();
      for (float s : {main.at(i, 0), main.at(i, 1), keyed ? key.at(i, 0) : 0.0f, keyed ? key.at(i, 1) : 0.0f})
        out.samples.push_back(s);
    }
    return writeFile(argv[4], out) ? 0 : fail(std::string("cannot write ") + argv[4]);
  }
  if (command == "tone" && argc == 7) {
    Audio out;
    out.rate = std::atoi(argv[3]);
    out.channels = 2;
    const double seconds = std::atof(argv[4]), hz = std::atof(argv[5]);
    const double amplitude = std::pow(10.0, std::atof(argv[6]) / 20.0);
    if (out.rate <= 0 || !(seconds > 0.0) || !(hz > 0.0))
      return fail("tone: a rate, seconds and a frequency");
    const long frames = static_cast<long>(seconds * out.rate);
    for (long i = 0; i < frames; ++i) {
      const float s = static_cast<float>(amplitude * std::sin(2.0 * M_PI * hz * i / out.rate));
      out.samples.push_back(s);
      out.samples.push_back(s);
    }
    return writeFile(argv[2], out) ? 0 : fail(std::string("cannot write ") + argv[2]);
  }
  if (command == "gain" && argc == 5) {
    Audio in, out;
    if (!readFile(argv[2], in) || !readFile(argv[3], out) || in.channels < 2 || out.channels < 2 ||
        in.rate != out.rate)
      return fail("gain: two files of two channels or more at one rate");
    const long from = static_cast<long>(std::atof(argv[4]) * in.rate);
    const long to = in.frames() < out.frames() ? in.frames() : out.frames();
    const long piece = in.rate / 20;
    if (from < 0 || to - from < piece) return fail("gain: nothing to measure from there");
    double inSum = 0.0, outSum = 0.0, lowest = 1e9, highest = -1e9;
    for (long start = from; start + piece <= to; start += piece) {
      double a = 0.0, b = 0.0;
      for (long i = start; i < start + piece; ++i)
        for (int c = 0; c < 2; ++c) {
          a += static_cast<double>(in.at(i, c)) * in.at(i, c);
          b += static_cast<double>(out.at(i, c)) * out.at(i, c);
        }
      inSum += a;
      outSum += b;
      if (a < 1e-8 * 2 * piece) continue;
      const double gain = db(std::sqrt(b / a));
      lowest = gain < lowest ? gain : lowest;
      highest = gain > highest ? gain : highest;
    }
    std::printf("%.4f %.4f %.4f\n", db(std::sqrt(outSum / inSum)), lowest, highest);
    return 0;
  }
  return fail("usage: join MAIN KEY|silence OUT | tone OUT RATE SECONDS HZ DB | gain IN OUT FROM");
}
