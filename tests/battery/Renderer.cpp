/*
 * Cuts a signal into blocks, runs each through the plugin and tallies misbehaviour in faults,
 * which accumulates over the renderer's lifetime. render stages input in the first two storage
 * buffers, call lays out markers, invokes process and checks what changed, then render copies the
 * result to dest. The buffers are reused, so call must first reset what an earlier block left
 * there.
 */
#include "tests/battery/Renderer.h"

#include <algorithm>
#include <cstring>

#include "tests/battery/RealtimeProbe.h"

Renderer::Renderer(int capacity) : capacity(capacity) {
  for (std::vector<float>& buffer : storage) buffer.assign(capacity + kGuardFrames, 0.0f);
  for (std::vector<float>& buffer : inputCopy) buffer.assign(capacity, 0.0f);
}

void Renderer::render(PluginInstance& plugin, const StereoSignal& source, size_t begin, size_t count,
                      StereoSignal& dest, const BlockPlan& plan, bool inPlace) {
  // Growing dest zeroes all of it, because resize assigns; output of earlier renders survives only
  // if dest is already long enough.
  if (dest.size() < begin + count) dest.resize(begin + count);
  Random random(plan.seed);
  size_t done = 0;
  while (done < count) {
    int frames = plan.randomMax > 0 ? random.between(1, plan.randomMax) : plan.fixed;
    // With capacity 256, 1000 frames at a fixed 256 go out as 256, 256, 256 and 232. A plan that
    // yields 0 frames would never advance done.
    frames = static_cast<int>(
        std::min<size_t>({static_cast<size_t>(frames), count - done, static_cast<size_t>(capacity)}));
    const size_t at = begin + done;
    std::copy_n(source.left.begin() + at, frames, storage[0].begin());
    std::copy_n(source.right.begin() + at, frames, storage[1].begin());
    call(plugin, frames, inPlace);
    const float* left = inPlace ? storage[0].data() : storage[2].data();
    const float* right = inPlace ? storage[1].data() : storage[3].data();
    std::copy_n(left, frames, dest.left.begin() + at);
    std::copy_n(right, frames, dest.right.begin() + at);
    done += frames;
  }
}

bool Renderer::emptyCallTouchesOutputs(PluginInstance& plugin) {
  const float marker = signals::unwrittenMarker();
  std::fill(storage[2].begin(), storage[2].end(), marker);
  std::fill(storage[3].begin(), storage[3].end(), marker);
  float* inputs[2] = {storage[0].data(), storage[1].data()};
  float* outputs[2] = {storage[2].data(), storage[3].data()};
  plugin.process(inputs, outputs, 0);
  ++faults.calls;
  for (int ch = 2; ch < 4; ++ch)
    for (float x : storage[ch])
      if (!signals::isUnwritten(x)) return true;
  return false;
}

void Renderer::call(PluginInstance& plugin, int frames, bool inPlace) {
  const float marker = signals::unwrittenMarker();
  // The effect writes to the output buffers: in separate buffers every sample starts as the
  // marker, in place only the guard frames past the block do.
  const int firstOut = inPlace ? 0 : 2;
  const auto guardBegin = static_cast<size_t>(frames);
  const auto guardEnd = guardBegin + kGuardFrames;
  for (int ch = firstOut; ch < firstOut + 2; ++ch)
    std::fill(storage[ch].begin() + (inPlace ? guardBegin : 0), storage[ch].begin() + guardEnd, marker);
  if (!inPlace)
    for (int ch = 0; ch < 2; ++ch) {
      std::copy_n(storage[ch].begin(), frames, inputCopy[ch].begin());
      // After a 256-frame block, a 64-frame one would still have old samples at 64 to 127; zeroing
      // them keeps stale input out of an effect's reach if it reads too far.
      std::fill(storage[ch].begin() + guardBegin, storage[ch].begin() + guardEnd, 0.0f);
    }

  float* inputs[2] = {storage[0].data(), storage[1].data()};
  float* outputs[2] = {storage[firstOut].data(), storage[firstOut + 1].data()};
  {
    realtime::AudioCallScope scope;
    plugin.process(inputs, outputs, frames);
  }
  ++faults.calls;
  faults.frames += frames;

  for (int ch = firstOut; ch < firstOut + 2; ++ch)
    for (size_t i = guardBegin; i < guardEnd; ++i)
      if (!signals::isUnwritten(storage[ch][i])) ++faults.writesPastBlock;
  // Adds one per altered channel, so at most two a call, however many samples differ. Comparing
  // bytes lets an untouched NaN input count as equal.
  if (!inPlace)
    for (int ch = 0; ch < 2; ++ch)
      if (std::memcmp(storage[ch].data(), inputCopy[ch].data(), frames * sizeof(float)) != 0)
        ++faults.inputsModified;
}
