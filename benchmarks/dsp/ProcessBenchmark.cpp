// The audio path's cost per stereo frame at 48 kHz while compressing (what processReplacing
// runs), in Peak and in RMS detection, at three block sizes, next to the floor of copying the
// same buffers; and at 512 frames the detector on the inputs (Internal) beside the detector on a
// key input (External), in one run.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "dsp/CVeltranMeteredProcessor.h"

namespace {

/// The host's buffers: a loud noisy sine on both channels, well above the threshold.
struct Buffers {
  explicit Buffers(int n) : inLeft(n), inRight(n), outLeft(n), outRight(n) {
    std::mt19937 random(1);
    std::uniform_real_distribution<float> noise(-0.1f, 0.1f);
    for (int i = 0; i < n; ++i) {
      inLeft[i] = 0.6f * std::sin(i * 0.0577f) + noise(random);
      inRight[i] = 0.5f * std::sin(i * 0.0411f + 1.0f) + noise(random);
    }
    ins[0] = inLeft.data();
    ins[1] = inRight.data();
    outs[0] = outLeft.data();
    outs[1] = outRight.data();
  }
  std::vector<float> inLeft, inRight, outLeft, outRight;
  float* ins[2];
  float* outs[2];
};

void reportPerFrame(benchmark::State& state, int frames) {
  state.counters["per_frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * frames,
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

/// -20 dB threshold, ratio control 0.6 (about 4:1), 10 ms attack, 100 ms release, at 48 kHz.
void setUp(CVeltranMeteredProcessor& effect, int64_t mode) {
  CVeltranCompressor& engine = effect.compressor;
  engine.setControl(CVeltranCompressor::kThreshold, 20.0 / 60.0);
  engine.setControl(CVeltranCompressor::kRatio, 0.6);
  engine.setControl(CVeltranCompressor::kMode, static_cast<double>(mode));
  engine.setControl(CVeltranCompressor::kAttack, 1.0 / 3.0);
  engine.setControl(CVeltranCompressor::kRelease, 0.150515);
}

/// state.range(0) frames per call; state.range(1) the Mode control: 1 Peak, 0 RMS.
void BM_ProcessReplacing(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  CVeltranMeteredProcessor effect(48000.0f);
  setUp(effect, state.range(1));
  Buffers buffers(frames);
  for (int i = 0; i < 48000 / frames + 1; ++i) effect.process(buffers.ins, buffers.outs, frames);
  if (effect.meters().gainReduction < 0.3f) state.SkipWithError("not compressing");

  for (auto _ : state) {
    effect.process(buffers.ins, buffers.outs, frames);
    benchmark::ClobberMemory();
  }
  reportPerFrame(state, frames);
  state.counters["reduction"] = effect.meters().gainReduction;
}

/// 512 frames per call; state.range(0) 1 for the detector on a key input, 0 for the detector on
/// the inputs; state.range(1) the Mode control. The key is a copy of the inputs in buffers of its
/// own, so both do the same work in the engine (and render the same) and the difference is the
/// key's own path.
void BM_KeyInput(benchmark::State& state) {
  constexpr int frames = 512;
  const bool external = state.range(0) != 0;
  CVeltranMeteredProcessor effect(48000.0f);
  setUp(effect, state.range(1));
  Buffers buffers(frames);
  const std::vector<float> keyLeft = buffers.inLeft, keyRight = buffers.inRight;
  const float* key[2] = {keyLeft.data(), keyRight.data()};
  auto process = [&] {
    if (external)
      effect.process(buffers.ins, key, buffers.outs, frames);
    else
      effect.process(buffers.ins, buffers.outs, frames);
  };
  for (int i = 0; i < 48000 / frames + 1; ++i) process();
  if (effect.meters().gainReduction < 0.3f) state.SkipWithError("not compressing");

  for (auto _ : state) {
    process();
    benchmark::ClobberMemory();
  }
  reportPerFrame(state, frames);
  state.counters["reduction"] = effect.meters().gainReduction;
}

void BM_CopyFloor(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  Buffers buffers(frames);
  for (auto _ : state) {
    std::memcpy(buffers.outs[0], buffers.ins[0], frames * sizeof(float));
    std::memcpy(buffers.outs[1], buffers.ins[1], frames * sizeof(float));
    benchmark::ClobberMemory();
  }
  reportPerFrame(state, frames);
}

BENCHMARK(BM_ProcessReplacing)->ArgNames({"frames", "peak"})->ArgsProduct({{64, 512, 4096}, {1, 0}});
BENCHMARK(BM_KeyInput)->ArgNames({"external", "peak"})->ArgsProduct({{0, 1}, {1, 0}});
BENCHMARK(BM_CopyFloor)->Arg(64)->Arg(512)->Arg(4096);

}  // namespace

BENCHMARK_MAIN();
