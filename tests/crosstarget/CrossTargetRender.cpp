// crosstarget_render <library file> <CLAP module> <output file>
//
// Renders the fixed test signal through the plug-in library on this target, with a handful of
// settings at two sample rates and ever-changing block sizes, and writes every output sample
// (then the three meter read-outs of each run) as raw little-endian 32-bit floats. After them
// come the keyed renders of the CLAP module of the same build (KeyedRender.h): the key input on
// its second port, each run's outputs then its gain reduction. The files of the three targets
// are compared by crosstarget_compare.
//
// Exits 1 when the library or the module cannot be used, or when any output is not finite: the
// outputs are pre-filled with NaN, so a process call that leaves samples unwritten fails here too.
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "bindings/vst2/VstAbi.h"
#include "crosstarget/KeyedRender.h"
#include "crosstarget/TestSignal.h"
#include "platform/DynamicLibrary.h"

namespace {

using EntryPoint = AEffect*(VSTCALLBACK*)(audioMasterCallback);

constexpr int kMaxBlock = 4096;
constexpr int kParameters = 9;
constexpr float kFactory = -1.0f;  // leave the factory program's value
constexpr double kNever = 2.0;

struct ParameterChange {
  double at;  // fraction of the signal after which the change applies; kNever for none
  int index;
  float value;
};

// Normalised settings, index 0 to 8: Internal Use, Bypass, Threshold, Ratio, Attack, Release,
// Makeup, Mode, Meter Mode.
struct RenderCase {
  const char* name;
  float settings[kParameters];
  ParameterChange changes[2];
};

constexpr float F = kFactory;
const RenderCase kCases[] = {
    {"factory", {F, F, F, F, F, F, F, F, F}, {{kNever, 0, 0}, {kNever, 0, 0}}},
    {"hard peak", {0, 0, 1.0f, 1.0f, 0.0f, 0.1f, 0.7f, 0, 1.0f}, {{kNever, 0, 0}, {kNever, 0, 0}}},
    {"hard rms", {0, 0, 1.0f, 1.0f, 0.0f, 0.1f, 0.7f, 1, 0.5f}, {{kNever, 0, 0}, {kNever, 0, 0}}},
    {"gentle rms, makeup", {0, 0, 0.4f, 0.3f, 0.6f, 0.5f, 0.9f, 1, 0}, {{kNever, 0, 0}, {kNever, 0, 0}}},
    {"bypassed", {0, 1, 1.0f, 1.0f, 0.0f, 0.1f, 0.7f, 0, 1.0f}, {{kNever, 0, 0}, {kNever, 0, 0}}},
    {"automated", {0, 0, 0.3f, 0.5f, 0.2f, 0.3f, 0.5f, 0, 1.0f}, {{0.45, 2, 0.9f}, {0.75, 1, 1.0f}}},
};
const double kSampleRates[] = {44100.0, 96000.0};
const int kBlockSizes[] = {1, 2, 17, 64, 128, 333, 512, 1000, 2048, kMaxBlock};

VstIntPtr VSTCALLBACK hostCallback(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

VstIntPtr dispatch(AEffect* effect, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0,
                   float opt = 0.0f) {
  return effect->dispatcher(effect, opcode, index, value, nullptr, opt);
}

// Renders one case at one rate and appends the interleaved outputs and the meters to out.
// Returns the number of non-finite values written.
long renderCase(EntryPoint create, const RenderCase& c, double rate, std::vector<float>& out) {
  AEffect* effect = create(&hostCallback);
  if (effect == nullptr) return -1;
  dispatch(effect, effOpen);
  dispatch(effect, effSetSampleRate, 0, 0, static_cast<float>(rate));
  dispatch(effect, effSetBlockSize, 0, kMaxBlock);
  for (int i = 0; i < kParameters; ++i)
    if (c.settings[i] != kFactory) effect->setParameter(effect, i, c.settings[i]);
  dispatch(effect, effMainsChanged, 0, 1);
  dispatch(effect, effStartProcess);

  TestSignal signal(rate);
  std::vector<float> in[2], result[2];
  for (int ch = 0; ch < 2; ++ch) {
    in[ch].resize(kMaxBlock);
    result[ch].resize(kMaxBlock);
  }
  float* inputs[2] = {in[0].data(), in[1].data()};
  float* outputs[2] = {result[0].data(), result[1].data()};
  uint32_t blockState = 12345u;
  bool applied[2] = {false, false};
  long nonFinite = 0;
  for (int done = 0; done < signal.frames();) {
    for (int k = 0; k < 2; ++k) {
      const ParameterChange& change = c.changes[k];
      if (!applied[k] && done >= change.at * signal.frames()) {
        effect->setParameter(effect, change.index, change.value);
        applied[k] = true;
      }
    }
    blockState = blockState * 1664525u + 1013904223u;
    int frames = kBlockSizes[(blockState >> 16) % (sizeof kBlockSizes / sizeof kBlockSizes[0])];
    if (frames > signal.frames() - done) frames = signal.frames() - done;
    signal.render(done, frames, inputs[0], inputs[1]);
    for (int ch = 0; ch < 2; ++ch) result[ch].assign(kMaxBlock, std::numeric_limits<float>::quiet_NaN());
    effect->processReplacing(effect, inputs, outputs, frames);
    for (int i = 0; i < frames; ++i)
      for (int ch = 0; ch < 2; ++ch) {
        nonFinite += !std::isfinite(outputs[ch][i]);
        out.push_back(outputs[ch][i]);
      }
    done += frames;
  }
  for (VstInt32 readout = 15; readout <= 17; ++readout) out.push_back(effect->getParameter(effect, readout));

  dispatch(effect, effStopProcess);
  dispatch(effect, effMainsChanged, 0, 0);
  dispatch(effect, effClose);
  return nonFinite;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: crosstarget_render <library file> <CLAP module> <output file>\n");
    return 2;
  }
  DynamicLibrary library;
  if (!library.open(argv[1])) {
    std::fprintf(stderr, "crosstarget_render: %s: %s\n", argv[1], library.error().c_str());
    return 1;
  }
  EntryPoint create = reinterpret_cast<EntryPoint>(library.symbol("main"));
  if (create == nullptr) {
    std::fprintf(stderr, "crosstarget_render: %s exports no main\n", argv[1]);
    return 1;
  }

  std::vector<float> out;
  bool ok = true;
  for (double rate : kSampleRates)
    for (const RenderCase& c : kCases) {
      const long nonFinite = renderCase(create, c, rate, out);
      if (nonFinite != 0) {
        ok = false;
        if (nonFinite < 0)
          std::fprintf(stderr, "crosstarget_render: %s at %.0f Hz: the entry returned no effect\n", c.name,
                       rate);
        else
          std::fprintf(stderr, "crosstarget_render: %s at %.0f Hz: %ld outputs not finite\n", c.name, rate,
                       nonFinite);
      }
    }
  const size_t vst2Values = out.size();
  std::vector<std::string> errors;
  if (!renderKeyedCases(argv[2], out, errors)) {
    ok = false;
    for (const std::string& e : errors)
      std::fprintf(stderr, "crosstarget_render: %s: %s\n", argv[2], e.c_str());
  }

  std::FILE* file = std::fopen(argv[3], "wb");
  if (file == nullptr || std::fwrite(out.data(), sizeof(float), out.size(), file) != out.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "crosstarget_render: cannot write %s\n", argv[3]);
    return 1;
  }
  std::printf("crosstarget_render: %zu values written to %s, the keyed ones from value %zu\n", out.size(),
              argv[3], vst2Values);
  return ok ? 0 : 1;
}
