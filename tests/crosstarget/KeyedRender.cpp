#include "crosstarget/KeyedRender.h"

#include <cmath>
#include <cstdio>
#include <limits>

// The test host loads the module named by VELTRAN_CLAP_FILE: here the path from the command line.
namespace {
std::string gModulePath;
}  // namespace
#define VELTRAN_CLAP_FILE gModulePath.c_str()
#include "clap/ClapTestHost.h"
#include "crosstarget/TestSignal.h"

namespace {

constexpr int kMaxBlock = 4096;
constexpr clap::Id kKey = 9;
constexpr clap::Id kGainReduction = 18;
constexpr double kNever = 2.0;

// Host parameter ids: Threshold (dB), Ratio (n:1), Attack (ms), Release (ms), Makeup (dB),
// Mode (0 RMS, 1 Peak), Key (0 Internal, 1 External), in the plain values a CLAP host sends.
const clap::Id kIds[] = {2, 3, 4, 5, 6, 7, kKey};
constexpr int kSettings = sizeof kIds / sizeof kIds[0];

struct KeyEvent {
  double at;  // fraction of the signal at which Key takes value, inside whatever block holds it
  double value;
};

struct KeyedCase {
  const char* name;
  double plain[kSettings];
  bool keyBuffer;  // false: the block has the main input port alone
  KeyEvent events[3];
};

constexpr KeyEvent kNone = {kNever, 0};
const KeyedCase kCases[] = {
    {"keyed rms, fast", {-30, 8, 1, 50, 6, 0, 1}, true, {kNone, kNone, kNone}},
    {"keyed peak, fast", {-30, 8, 1, 50, 6, 1, 1}, true, {kNone, kNone, kNone}},
    {"keyed rms, slow", {-18, 3, 300, 2000, 3, 0, 1}, true, {kNone, kNone, kNone}},
    {"keyed peak, slow", {-18, 3, 300, 2000, 3, 1, 1}, true, {kNone, kNone, kNone}},
    {"key switched inside blocks", {-24, 5, 5, 120, 4, 1, 0}, true, {{0.3, 1}, {0.55, 0}, {0.8, 1}}},
    {"external without a key buffer", {-30, 8, 1, 50, 6, 0, 1}, false, {kNone, kNone, kNone}},
};
const double kSampleRates[] = {44100.0, 96000.0};
const int kBlockSizes[] = {1, 2, 17, 64, 128, 333, 512, 1000, 2048, kMaxBlock};

// 2^-140: scales a full-scale sample into the subnormal floats.
const float kSubnormalScale = std::ldexp(1.0f, -140);

/// The whole test signal as the main input, and a key that differs from it: the signal 0.9 s on
/// (wrapping round), its channels swapped, so that the key is loud where the input is quiet and
/// the other way round. From 1.0 s to 1.1 s its samples are scaled into the subnormal floats: far
/// below every threshold, they must render as a silent key does, whatever a target makes of them.
struct Signals {
  explicit Signals(double rate) {
    TestSignal signal(rate);
    frames = signal.frames();
    for (auto* v : {&left, &right, &keyLeft, &keyRight}) v->resize(frames);
    signal.render(0, frames, left.data(), right.data());
    const int shift = static_cast<int>(0.9 * rate);
    for (int i = 0; i < frames; ++i) {
      const int from = (i + shift) % frames;
      keyLeft[i] = right[from];
      keyRight[i] = left[from];
      if (i >= static_cast<int>(1.0 * rate) && i < static_cast<int>(1.1 * rate)) {
        keyLeft[i] *= kSubnormalScale;
        keyRight[i] *= kSubnormalScale;
      }
    }
  }
  int frames;
  std::vector<float> left, right, keyLeft, keyRight;
};

/// Renders one case at one rate; appends the interleaved outputs and the gain reduction to out.
/// Returns the number of non-finite values written, or -1 when the module cannot be used.
long renderCase(const KeyedCase& c, const Signals& s, double rate, std::vector<float>& out) {
  ClapTestHost host;
  std::string error;
  if (!host.open(error)) return -1;
  {
    EventList settings;
    for (int i = 0; i < kSettings; ++i) settings.add(0, kIds[i], c.plain[i]);
    OutputList ignored;
    host.params->flush(host.plugin, &settings.list, &ignored.list);
  }
  if (!host.plugin->activate(host.plugin, rate, 1, kMaxBlock) || !host.plugin->start_processing(host.plugin))
    return -1;

  std::vector<float> result[2];
  OutputList output;
  uint32_t blockState = 12345u;
  long nonFinite = 0;
  for (int done = 0; done < s.frames;) {
    blockState = blockState * 1664525u + 1013904223u;
    int frames = kBlockSizes[(blockState >> 16) % (sizeof kBlockSizes / sizeof kBlockSizes[0])];
    if (frames > s.frames - done) frames = s.frames - done;
    EventList events;
    for (const KeyEvent& e : c.events) {
      const int frame = static_cast<int>(e.at * s.frames);
      if (e.at != kNever && frame >= done && frame < done + frames)
        events.add(static_cast<uint32_t>(frame - done), kKey, e.value);
    }
    for (auto& r : result) r.assign(kMaxBlock, std::numeric_limits<float>::quiet_NaN());
    float* inputs[2] = {const_cast<float*>(s.left.data()) + done, const_cast<float*>(s.right.data()) + done};
    float* key[2] = {const_cast<float*>(s.keyLeft.data()) + done,
                     const_cast<float*>(s.keyRight.data()) + done};
    float* outputs[2] = {result[0].data(), result[1].data()};
    clap::AudioBuffer inBuffers[2] = {{inputs, nullptr, 2, 0, 0}, {key, nullptr, 2, 0, 0}};
    clap::AudioBuffer outBuffer = {outputs, nullptr, 2, 0, 0};
    clap::Process call{};
    call.steady_time = done;
    call.frames_count = static_cast<uint32_t>(frames);
    call.audio_inputs = inBuffers;
    call.audio_outputs = &outBuffer;
    call.audio_inputs_count = c.keyBuffer ? 2 : 1;
    call.audio_outputs_count = 1;
    call.in_events = &events.list;
    call.out_events = &output.list;
    if (host.plugin->process(host.plugin, &call) == clap::process_status::kError) {
      nonFinite = -1;
      break;
    }
    output.types.clear();
    for (int i = 0; i < frames; ++i)
      for (auto& r : result) {
        nonFinite += !std::isfinite(r[i]);
        out.push_back(r[i]);
      }
    done += frames;
  }
  if (nonFinite >= 0) {
    const float reduction = static_cast<float>(host.value(kGainReduction));
    nonFinite += !std::isfinite(reduction);
    out.push_back(reduction);
  }

  host.plugin->stop_processing(host.plugin);
  host.plugin->deactivate(host.plugin);
  return nonFinite;
}

}  // namespace

bool renderKeyedCases(const std::string& path, std::vector<float>& out, std::vector<std::string>& errors) {
  gModulePath = path;
  bool ok = true;
  for (double rate : kSampleRates) {
    const Signals signals(rate);
    for (const KeyedCase& c : kCases) {
      const long nonFinite = renderCase(c, signals, rate, out);
      if (nonFinite == 0) continue;
      ok = false;
      char reason[200];
      if (nonFinite < 0)
        std::snprintf(reason, sizeof reason, "%s at %.0f Hz: the module gave no working plug-in", c.name,
                      rate);
      else
        std::snprintf(reason, sizeof reason, "%s at %.0f Hz: %ld outputs not finite", c.name, rate,
                      nonFinite);
      errors.push_back(reason);
    }
  }
  return ok;
}
