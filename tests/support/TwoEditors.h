// Two instances of the effect, each on a thread of its own, open, draw and close their editors
// again and again at the same time, so that whatever the editors share in the process (the glyph
// cache, the window list, the X error handler, the bitmaps) is used from two threads at once.
// ThreadSanitizer builds report any unlocked sharing.
#pragma once

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "formats/vst2/CHalvoVST.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CFrame.h"

namespace two_editors {

/// A host that answers the version and nothing else; safe from any thread.
inline VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

/// What one thread saw: how many times its editor opened, and how many of those showed the
/// editor's background (a drawn frame, not the black of an empty one).
struct Outcome {
  int opened = 0;
  int drawn = 0;
};

/// Runs rounds of open, draw (parameter changes and idles) and close on threads instances at once;
/// parentFor(thread) is called on that thread once, before its rounds, and gives the parent window
/// (null: off-screen); done(thread, parent) after them.
inline std::vector<Outcome> run(int threads, int rounds, const std::function<void*(int)>& parentFor,
                                const std::function<void(int, void*)>& done) {
  std::vector<Outcome> outcomes(static_cast<size_t>(threads));
  std::atomic<int> ready{0};
  std::vector<std::thread> workers;
  for (int t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      void* parent = parentFor(t);
      auto* effect = new CHalvoVST(quietHost);
      AEffect* e = effect->getAeffect();
      e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
      // Start together, so that the rounds overlap.
      ready.fetch_add(1);
      while (ready.load() < threads) std::this_thread::yield();
      for (int r = 0; r < rounds; ++r) {
        if (e->dispatcher(e, effEditOpen, 0, 0, parent, 0.0f) == 0) continue;
        Outcome& outcome = outcomes[static_cast<size_t>(t)];
        ++outcome.opened;
        for (int i = 0; i < 6; ++i) {
          e->setParameter(e, (r + i) % 9, static_cast<float>((i * 37 + t * 11) % 100) / 100.0f);
          e->dispatcher(e, effEditIdle, 0, 0, nullptr, 0.0f);
        }
        auto* editor = static_cast<AEffGUIEditor*>(effect->getEditor());
        const CFrame* frame = editor ? editor->getFrame() : nullptr;
        if (frame && frame->getPixels().getWidth() > 4 && frame->getPixels().getHeight() > 4 &&
            (frame->getPixels().at(4, 4) & 0xFFFFFF) != 0)
          ++outcome.drawn;
        e->dispatcher(e, effEditClose, 0, 0, nullptr, 0.0f);
      }
      e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);  // the effect deletes itself
      done(t, parent);
    });
  for (std::thread& worker : workers) worker.join();
  return outcomes;
}

}  // namespace two_editors
