// A full redraw of the 660 x 289 face (background, five knobs, switches, two movie bitmaps, two
// text displays): what every parameter change costs at the next idle. Target: at most 1 ms at
// 100%, 2 ms at 200% (the argument: the scale in percent; below 200% the 2x drawing is shrunk).
#include <benchmark/benchmark.h>

#include <memory>

#include "toolkit/DemoFace.h"

namespace {

void BM_FullFaceRedraw(benchmark::State& state) {
  demo_face::Face face = demo_face::build(nullptr, nullptr, nullptr, static_cast<int>(state.range(0)));
  std::unique_ptr<CFrame> frame(face.frame);
  frame->idle();  // glyphs are rasterised once, on first use
  float v = 0.0f;
  for (auto _ : state) {
    v = v >= 1.0f ? 0.0f : v + 0.01f;
    face.knobs[0]->setValue(v);
    face.status->setValue(v);
    frame->setDirty(true);
    frame->idle();
    benchmark::DoNotOptimize(frame->getPixels().data());
  }
}
BENCHMARK(BM_FullFaceRedraw)->Arg(100)->Arg(150)->Arg(200)->Unit(benchmark::kMicrosecond);

// The common idle without a parameter change: only the meters moved.
void BM_MetersOnlyRedraw(benchmark::State& state) {
  demo_face::Face face = demo_face::build(nullptr, nullptr);
  std::unique_ptr<CFrame> frame(face.frame);
  frame->idle();
  float v = 0.0f;
  for (auto _ : state) {
    v = v >= 1.0f ? 0.0f : v + 0.01f;
    face.needle->setValue(v);
    face.tubes[0]->setValue(v);
    face.tubes[1]->setValue(v);
    frame->idle();
    benchmark::DoNotOptimize(frame->getPixels().data());
  }
}
BENCHMARK(BM_MetersOnlyRedraw)->Unit(benchmark::kMicrosecond);

}  // namespace
