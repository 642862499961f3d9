// Category 3: audio at every sample rate and block size a host may use. Each rate renders one
// long signal (noise, sine, silence, DC) once per block plan on a fresh effect; every render
// must be finite, free of subnormals, fully written, and identical sample for sample to the
// first, so the output never depends on how the host cuts the stream. In-place buffers and a
// block larger than announced are held to the same reference.
#include <cstring>
#include <vector>

#include "tests/battery/Categories.h"
#include "tests/battery/Format.h"
#include "tests/battery/PluginInstance.h"
#include "tests/battery/Renderer.h"

namespace {

const float kSampleRates[] = {8000,  11025, 16000, 22050,  32000,  44100,
                              48000, 88200, 96000, 176400, 192000, 384000};

struct Plan {
  const char* name;
  BlockPlan blocks;
  int announced;  // the block size the host announces with effSetBlockSize
  bool inPlace;
};

constexpr int kLargest = 16384;
const Plan kPlans[] = {
    {"1", {1}, 1, false},
    {"16", {16}, 16, false},
    {"64", {64}, 64, false},
    {"512", {512}, 512, false},
    {"4096", {4096}, 4096, false},
    {"16384", {16384}, 16384, false},
    {"random 1..4096", {0, 4096, 99}, 4096, false},
    {"512 in place", {512}, 512, true},
    {"4096 announced as 64", {4096}, 64, false},
};

// Settings that make the compressor work hard: low threshold, high ratio, fast times. The
// positions are the host's normalised values.
struct Setting {
  int index;
  float value;
};
const Setting kSettings[] = {{2, 0.5f}, {3, 0.8f}, {4, 0.05f}, {5, 0.1f}, {6, 0.6f}};
constexpr int kModeIndex = 7;

StereoSignal testSignal(int segmentFrames, float rate) {
  StereoSignal signal = signals::noise(segmentFrames, 0.7f, 2024);
  signal.append(signals::sine(segmentFrames, 997.0, rate, 0.9f));
  signal.append(signals::constant(segmentFrames, 0.0f));
  signal.append(signals::constant(segmentFrames, 0.5f));
  // The release after DC, down to silence again: where recursive state turns subnormal.
  signal.append(signals::constant(segmentFrames, 0.0f));
  return signal;
}

bool identical(const StereoSignal& a, const StereoSignal& b) {
  return a.size() == b.size() && std::memcmp(a.left.data(), b.left.data(), a.size() * sizeof(float)) == 0 &&
         std::memcmp(a.right.data(), b.right.data(), a.size() * sizeof(float)) == 0;
}

/// The first frame at which two renders differ.
size_t firstDifference(const StereoSignal& a, const StereoSignal& b) {
  for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    if (std::memcmp(&a.left[i], &b.left[i], sizeof(float)) ||
        std::memcmp(&a.right[i], &b.right[i], sizeof(float)))
      return i;
  return a.size();
}

}  // namespace

CategoryResult runAudio(BatteryContext& context) {
  CategoryResult result(3, "audio");
  long calls = 0, frames = 0, emptyCalls = 0;
  int renders = 0;
  Renderer renderer(kLargest);
  for (size_t r = 0; r < sizeof kSampleRates / sizeof kSampleRates[0]; ++r) {
    const float rate = kSampleRates[r];
    const int segment =
        context.level.audioSegmentFrames ? context.level.audioSegmentFrames : static_cast<int>(rate / 2);
    const StereoSignal input = testSignal(segment, rate);
    StereoSignal reference;
    for (const Plan& plan : kPlans) {
      PluginInstance plugin(context.module.create());
      if (!plugin.valid()) {
        result.fail("entry returned null");
        return result;
      }
      plugin.start(rate, plan.announced);
      for (const Setting& s : kSettings) plugin.setParameter(s.index, s.value);
      plugin.setParameter(kModeIndex, r % 2 ? 1.0f : 0.0f);  // RMS and peak detection in turn

      // Block size 0 first: a host's empty call must leave the outputs alone.
      if (renderer.emptyCallTouchesOutputs(plugin))
        result.fail(format("a 0-frame call wrote outputs at %g Hz", rate));
      ++emptyCalls;

      StereoSignal output;
      renderer.render(plugin, input, 0, input.size(), output, plan.blocks, plan.inPlace);
      ++renders;
      SampleScan scan;
      scan.add(output, 0, output.size());
      if (scan.unwritten) result.fail(format("outputs not written (%s frames)", plan.name));
      if (scan.nonFinite) result.fail(format("non-finite output at %g Hz, %s frames", rate, plan.name));
      if (scan.subnormal) result.fail(format("subnormal output at %g Hz, %s frames", rate, plan.name));
      if (reference.size() == 0) {
        reference = output;
      } else if (!identical(reference, output)) {
        result.fail(format("output at %g Hz with %s frames differs from %s frames from frame %ld", rate,
                           plan.name, kPlans[0].name, static_cast<long>(firstDifference(reference, output))));
      }
      plugin.suspend();
    }
    calls = renderer.faults.calls;
    frames = renderer.faults.frames;
  }
  if (renderer.faults.writesPastBlock)
    result.fail(format("%ld output samples written past the block", renderer.faults.writesPastBlock));
  if (renderer.faults.inputsModified)
    result.fail(format("inputs modified in %ld calls", renderer.faults.inputsModified));

  result.ran(
      format("%d rates 8000..384000 Hz x %d block plans (0, 1, 16, 64, 512, 4096, 16384, random, in place, "
             "larger than announced)",
             static_cast<int>(sizeof kSampleRates / sizeof kSampleRates[0]),
             static_cast<int>(sizeof kPlans / sizeof kPlans[0])));
  result.ran(format("%d renders of noise/sine/silence/DC, %ld calls (%ld of 0 frames), %ld frames", renders,
                    calls, emptyCalls, frames));
  return result;
}
