// render_editor [--scale FACTOR] [out.png]: opens the editor off-screen (at FACTOR, 1 to 2, as a
// host would ask for it; 1 without), plays two seconds of a loud tone through the effect so that
// the meters and the gain reduction move, and writes what the window shows.
// The preset folder is a private one (POSIX), so the picture lists no presets of the user's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PresetHome.h"
#include "editor/CHalvoEditor.h"
#include "formats/vst2/CHalvoVST.h"
#include "platform/OffscreenWindow.h"
#include "toolkit/CFrame.h"

namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The settings shown: a moderate threshold and ratio, a little makeup, the meter on the input.
const struct {
  int index;
  float value;
} kSettings[] = {{kThreshold, 0.35f}, {kRatio, 0.3f}, {kAttack, 0.4f},   {kRelease, 0.5f},
                 {kMakeup, 0.6f},     {kMode, 1.0f},  {kMeterMode, 0.0f}};

}  // namespace

int main(int argc, char** argv) {
  const char* out = "editor.png";
  double scale = 1.0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = std::strtod(argv[++i], nullptr);
      if (!(scale >= 1.0 && scale <= 2.0)) {
        std::fprintf(stderr, "render_editor: --scale takes a factor from 1 to 2\n");
        return 2;
      }
    } else {
      out = argv[i];
    }
  }
  usePrivatePresetHome();
  CHalvoVST effect(quietHost);
  CHalvoEditor* editor = dynamic_cast<CHalvoEditor*>(effect.getEditor());
  if (!editor) editor = new CHalvoEditor(&effect, effect.core());  // the effect owns it
  effect.setSampleRate(44100.0f);
  effect.resume();
  editor->setHostScale(scale);
  editor->open(nullptr);
  for (const auto& s : kSettings) effect.setParameter(s.index, s.value);

  constexpr int kBlock = 512;
  std::vector<float> left(kBlock), right(kBlock), outLeft(kBlock), outRight(kBlock);
  float* inputs[] = {left.data(), right.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  long frame = 0;
  for (int block = 0; block < 2 * 44100 / kBlock; ++block) {
    for (int i = 0; i < kBlock; ++i, ++frame) {
      const float t = static_cast<float>(frame) / 44100.0f;
      left[i] = 0.6f * std::sin(2.0f * 3.14159265f * 220.0f * t);
      right[i] = 0.5f * std::sin(2.0f * 3.14159265f * 330.0f * t);
    }
    effect.processReplacing(inputs, outputs, kBlock);
    editor->idle();
  }
  editor->idle();  // the meters read at the last idle are drawn by this one

  auto* window = static_cast<OffscreenWindow*>(editor->getFrame()->getBackend());
  if (!window->writePng(out)) {
    std::fprintf(stderr, "render_editor: could not write %s\n", out);
    return 1;
  }
  std::printf("%s: %d x %d\n", out, editor->getFrame()->getWindowWidth(),
              editor->getFrame()->getWindowHeight());
  editor->close();
  return 0;
}
