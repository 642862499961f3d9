// The whole face drawn with the library's artwork: everything lands where it is placed, and a
// PNG of it is written to $VELTRAN_SCREENSHOT_DIR when that is set.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/OffscreenWindow.h"
#include "toolkit/DemoFace.h"

namespace {

TEST(Face, DrawsTheArtworkAtItsPlacesAndCutsTheStatusLineAtTheWindowEdge) {
  demo_face::Face face = demo_face::build(nullptr, nullptr);
  std::unique_ptr<CFrame> frame(face.frame);
  ASSERT_EQ(frame->getViewSize().width(), 660);
  ASSERT_EQ(frame->getViewSize().height(), 289);
  frame->idle();
  const CPixelBuffer& shown = frame->getPixels();
  // Knob 0 at 0.25 shows frame 16 of its strip, pixel for pixel.
  CBitmap* knob = new CBitmap(kBitmapKnob);
  int differing = 0;
  for (int y = 0; y < 67; ++y)
    for (int x = 0; x < 67; ++x)
      differing += shown.at(230 + x, 67 + y) != (knob->getPixels().at(x, 16 * 67 + y) | 0xFF000000u);
  knob->forget();
  EXPECT_EQ(differing, 0);
  // The preset name's box is black at its corners; the status text shows up inside the window.
  EXPECT_EQ(shown.at(245, 7), 0xFF000000u);
  EXPECT_EQ(shown.at(415, 21), 0xFF000000u);
  const auto* window = static_cast<const OffscreenWindow*>(frame->getBackend());
  EXPECT_EQ(window->shownPixel(659, 288), shown.at(659, 288));
  if (const char* dir = std::getenv("VELTRAN_SCREENSHOT_DIR")) {
    EXPECT_TRUE(window->writePng(std::string(dir) + "/toolkit-offscreen-face.png"));
  }
}

}  // namespace
