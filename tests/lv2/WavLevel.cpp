// lv2_wav_level FILE: the file's peak and RMS over all channels, in dBFS, as "PEAK RMS FRAMES". Exit
// 2 when the file cannot be read.
#include <sndfile.h>

#include <cmath>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  SF_INFO info{};
  SNDFILE* file = argc == 2 ? sf_open(argv[1], SFM_READ, &info) : nullptr;
  if (!file) {
    std::fprintf(stderr, "lv2_wav_level: cannot read %s\n", argc == 2 ? argv[1] : "(no file given)");
    return 2;
  }
  std::vector<float> samples(static_cast<size_t>(info.frames) * info.channels);
  const sf_count_t frames = sf_readf_float(file, samples.data(), info.frames);
  sf_close(file);
  double peak = 0.0, sum = 0.0;
  for (float s : samples) {
    peak = std::fmax(peak, std::fabs(s));
    sum += static_cast<double>(s) * s;
  }
  const double rms = samples.empty() ? 0.0 : std::sqrt(sum / samples.size());
  auto db = [](double x) { return x > 0.0 ? 20.0 * std::log10(x) : -999.0; };
  std::printf("%.3f %.3f %lld\n", db(peak), db(rms), static_cast<long long>(frames));
  return 0;
}
