// x11_render_offscreen OUT.ppm: the editor of a fresh effect, opened off-screen and idled as the
// X11 test host idles it, written as a binary PPM. The GUI test compares the X11 window with it:
// both draw through the same toolkit, so the screen must show exactly these pixels. Presets come
// from $XDG_DATA_HOME, as in the host the script starts.
#include <cstdio>
#include <vector>

#include "formats/vst2/CHalvoVST.h"
#include "toolkit/AEffGUIEditor.h"
#include "toolkit/CFrame.h"

namespace {

VstIntPtr VSTCALLBACK quietHost(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
  return opcode == audioMasterVersion ? kVstVersion : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 1;
  CHalvoVST effect(quietHost);
  auto* editor = dynamic_cast<AEffGUIEditor*>(effect.getEditor());
  if (!editor) return 1;
  editor->open(nullptr);
  // The meters are read at one idle and drawn at the next.
  for (int i = 0; i < 3; ++i) editor->idle();
  const CPixelBuffer& p = editor->getFrame()->getPixels();
  std::vector<unsigned char> rgb;
  for (int y = 0; y < p.getHeight(); ++y)
    for (int x = 0; x < p.getWidth(); ++x) {
      const std::uint32_t v = p.at(x, y);
      rgb.insert(rgb.end(), {static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
                             static_cast<unsigned char>(v)});
    }
  FILE* f = std::fopen(argv[1], "wb");
  if (!f) return 1;
  std::fprintf(f, "P6\n%d %d\n255\n", p.getWidth(), p.getHeight());
  std::fwrite(rgb.data(), 1, rgb.size(), f);
  editor->close();
  return std::fclose(f) == 0 ? 0 : 1;
}
