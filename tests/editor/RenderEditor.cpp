// render_editor [--scale FACTOR] [--key] [out.png] [seconds]: opens the editor off-screen (at
// FACTOR, 1 to 2, as a host would ask for it; 1 without), plays a drum-like loop through the effect
// (a kick and a snare on a steady bass tone) so that the meters and the gain reduction move as they
// do on music, and writes what the window shows after the given seconds (2.3 by default: a little
// after a kick, while the compressor lets go of it).
// --key draws the face of the editions with a key input (VST3, CLAP, LV2): the editor on an effect
// core with the key, Key at External, the snare and the bass on the inputs and the kick alone on
// the key, so that the kick ducks the rest; the status line names the key.
// The preset folder is a private one (POSIX), so the picture lists no presets of the user's.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "PresetHome.h"
#include "editor/CHalvoEditor.h"
#include "effect/CVeltranEffect.h"
#include "formats/vst2/CHalvoVST.h"
#include "platform/OffscreenWindow.h"
#include "toolkit/CFrame.h"

namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

// The settings shown, as a drum bus might have them: threshold -21 dB, 2:1, attack 10 ms, release
// 200 ms, makeup +4 dB, RMS detection, the needle on the gain reduction; the threshold last, so
// that the status line names it.
const struct {
  int index;
  float value;
} kSettings[] = {{kMeterMode, 1.0f},   {kMode, 0.0f},   {kRatio, 0.30103f}, {kAttack, 0.3333333f},
                 {kRelease, 0.30103f}, {kMakeup, 0.6f}, {kThreshold, 0.35f}};

constexpr float kPi = 3.14159265f;
constexpr float kRate = 44100.0f;

// One frame of the loop at 120 beats per minute: a kick on every beat (a falling sine with a fast
// decay), a noisy snare on beats two and four, and a bass tone under them; the noise is a fixed
// sequence, so every picture is the same. right is the left channel a little quieter and later.
struct DrumFrame {
  float kick, hit, bass;
};

DrumFrame drumParts(long frame, unsigned& noise) {
  const float beat = 0.5f * kRate;
  const float t = static_cast<float>(frame % static_cast<long>(beat)) / kRate;
  const bool snare = (frame / static_cast<long>(beat)) % 2 == 1;
  noise = noise * 1664525u + 1013904223u;
  const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
  const float kick = 0.7f * std::exp(-t / 0.12f) *
                     std::sin(2.0f * kPi * (50.0f * t + 40.0f * (1.0f - std::exp(-t / 0.03f)) * 0.03f));
  const float hit = snare ? 0.45f * std::exp(-t / 0.08f) * white : 0.0f;
  const float bass = 0.12f * std::sin(2.0f * kPi * 55.0f * static_cast<float>(frame) / kRate);
  return {kick, hit, bass};
}

float drums(long frame, unsigned& noise) {
  const DrumFrame d = drumParts(frame, noise);
  return d.kick + d.hit + d.bass;
}

/// The link of the key's face: the user's changes set the core, whose shown values reach the
/// editor as a format's would.
struct KeyFaceLink : CVeltranHostLink {
  void automateParameter(int index, float position) override { effect->setParameter(index, position); }
  void beginParameterEdit(int) override {}
  void endParameterEdit(int) override {}
  void displayChanged() override {}
  void showParameter(int index, float position) override {
    if (editor) editor->setParameter(index, position);
  }
  void showProgramName() override {}

  CVeltranEffect* effect = nullptr;
  CHalvoEditor* editor = nullptr;
};

/// The key's face: the effect core of the editions with a key input at Key External, the kick on
/// the key and the snare and the bass on the inputs. Writes out as main does.
int renderKeyFace(const char* out, double scale, double seconds) {
  KeyFaceLink link;
  CVeltranEffect core(link, kRate, KeyInput::stereo);
  CHalvoEditor editor(nullptr, core);
  link.effect = &core;
  core.defineAll();
  core.loadFactoryProgram();
  core.resume();
  editor.setHostScale(scale);
  if (!editor.open(nullptr)) {
    std::fprintf(stderr, "render_editor: the editor did not open\n");
    return 1;
  }
  link.editor = &editor;
  for (const auto& s : kSettings) core.setParameter(s.index, s.value);
  core.setParameter(kKeyControlIndex, 1.0f);  // last, so that the status line names it

  constexpr int kBlock = 512;
  std::vector<float> left(kBlock), right(kBlock), keyLeft(kBlock), keyRight(kBlock), outLeft(kBlock),
      outRight(kBlock);
  const float* inputs[] = {left.data(), right.data()};
  const float* key[] = {keyLeft.data(), keyRight.data()};
  float* outputs[] = {outLeft.data(), outRight.data()};
  long frame = 0;
  unsigned noiseLeft = 1, noiseRight = 2;
  const int blocks = static_cast<int>(seconds * kRate / kBlock);
  for (int block = 0; block < blocks; ++block) {
    for (int i = 0; i < kBlock; ++i, ++frame) {
      const DrumFrame l = drumParts(frame, noiseLeft);
      const DrumFrame r = drumParts(frame > 40 ? frame - 40 : 0, noiseRight);
      left[i] = l.hit + l.bass;
      right[i] = 0.9f * (r.hit + r.bass);
      keyLeft[i] = l.kick;
      keyRight[i] = 0.9f * r.kick;
    }
    core.process(inputs, key, outputs, kBlock, nullptr, 0);
    editor.idle();
  }
  editor.idle();  // the meters read at the last idle are drawn by this one

  auto* window = static_cast<OffscreenWindow*>(editor.getFrame()->getBackend());
  if (!window->writePng(out)) {
    std::fprintf(stderr, "render_editor: could not write %s\n", out);
    return 1;
  }
  std::printf("%s: %d x %d\n", out, editor.getFrame()->getWindowWidth(),
              editor.getFrame()->getWindowHeight());
  link.editor = nullptr;
  editor.close();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const char* out = "editor.png";
  double scale = 1.0;
  double seconds = 2.3;
  bool keyFace = false;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--scale") == 0 && i + 1 < argc) {
      scale = std::strtod(argv[++i], nullptr);
      if (!(scale >= 1.0 && scale <= 2.0)) {
        std::fprintf(stderr, "render_editor: --scale takes a factor from 1 to 2\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--key") == 0) {
      keyFace = true;
    } else if (positional++ == 0) {
      out = argv[i];
    } else {
      seconds = std::atof(argv[i]);
    }
  }
  usePrivatePresetHome();
  if (keyFace) return renderKeyFace(out, scale, seconds);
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
  unsigned noiseLeft = 1, noiseRight = 2;
  const int blocks = static_cast<int>(seconds * kRate / kBlock);
  for (int block = 0; block < blocks; ++block) {
    for (int i = 0; i < kBlock; ++i, ++frame) {
      left[i] = drums(frame, noiseLeft);
      right[i] = 0.9f * drums(frame > 40 ? frame - 40 : 0, noiseRight);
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
