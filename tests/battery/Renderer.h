// Feeds a stereo signal through an effect in host-sized blocks, as a host's audio thread does,
// and checks each call on the way: samples written past the block, inputs modified, and (for a
// block of 0) outputs touched at all.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/battery/PluginInstance.h"
#include "tests/battery/Random.h"
#include "tests/battery/StereoSignal.h"

/// The block sizes a host passes: a fixed size, or a random size per call.
struct BlockPlan {
  int fixed;          // frames per call when randomMax is 0
  int randomMax = 0;  // otherwise 1..randomMax frames per call
  uint32_t seed = 1;
};

struct RenderFaults {
  long calls = 0;
  long frames = 0;
  long writesPastBlock = 0;  // output samples changed beyond the frames asked for
  long inputsModified = 0;   // input samples changed (separate buffers only)
};

class Renderer {
public:
  /// capacity: the largest block this renderer will pass.
  explicit Renderer(int capacity);

  /// Processes source[begin, begin + count) into dest at the same positions. inPlace passes the
  /// same buffers as inputs and outputs.
  void render(PluginInstance& plugin, const StereoSignal& source, size_t begin, size_t count,
              StereoSignal& dest, const BlockPlan& plan, bool inPlace = false);
  /// Calls processReplacing with 0 frames; returns whether any output sample changed.
  bool emptyCallTouchesOutputs(PluginInstance& plugin);

  RenderFaults faults;

private:
  /// One call of frames frames from the buffers as filled.
  void call(PluginInstance& plugin, int frames, bool inPlace);

  static constexpr int kGuardFrames = 64;
  int capacity;
  std::vector<float> storage[4];  // inputs 0, 1 and outputs 0, 1, each capacity + guard frames
  std::vector<float> inputCopy[2];
};
