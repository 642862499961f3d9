// The face at every scale: the window's size, sharp pictures and text at 2x (not a blow-up of the
// 100% face), the area reduction below 200%, and every control answering at its scaled place with
// a drag that covers the same distance on the screen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/OffscreenWindow.h"
#include "toolkit/CAreaScaler.h"
#include "toolkit/CControlListener.h"
#include "toolkit/DemoFace.h"

namespace {

constexpr int kScales[] = {100, 125, 150, 175, 200};

int channel(std::uint32_t p, int shift) {
  return static_cast<int>((p >> shift) & 0xFF);
}

int luminance(std::uint32_t p) {
  return (channel(p, 16) * 3 + channel(p, 8) * 6 + channel(p, 0)) / 10;
}

// A 2x blow-up of picture: each pixel repeated (nearest) or interpolated between the pixel
// centres (bilinear), as a host stretching the 100% window would show it.
CPixelBuffer blowUp(const CPixelBuffer& picture, bool bilinear) {
  CPixelBuffer result(picture.getWidth() * 2, picture.getHeight() * 2);
  for (int y = 0; y < result.getHeight(); ++y)
    for (int x = 0; x < result.getWidth(); ++x) {
      if (!bilinear) {
        result.set(x, y, picture.at(x / 2, y / 2));
        continue;
      }
      const double sx = std::clamp((x + 0.5) / 2 - 0.5, 0.0, picture.getWidth() - 1.0);
      const double sy = std::clamp((y + 0.5) / 2 - 0.5, 0.0, picture.getHeight() - 1.0);
      const int x0 = static_cast<int>(sx), y0 = static_cast<int>(sy);
      const int x1 = std::min(x0 + 1, picture.getWidth() - 1), y1 = std::min(y0 + 1, picture.getHeight() - 1);
      const double fx = sx - x0, fy = sy - y0;
      std::uint32_t p = 0xFF000000u;
      for (int shift : {16, 8, 0}) {
        const double v =
            (channel(picture.at(x0, y0), shift) * (1 - fx) + channel(picture.at(x1, y0), shift) * fx) *
                (1 - fy) +
            (channel(picture.at(x0, y1), shift) * (1 - fx) + channel(picture.at(x1, y1), shift) * fx) * fy;
        p |= static_cast<std::uint32_t>(std::lround(v)) << shift;
      }
      result.set(x, y, p);
    }
  return result;
}

// The detail inside each 2 x 2 block of a 2x picture over units r: what a blow-up of the 1x
// picture cannot have (none at all for the nearest blow-up).
long detailWithinBlocks(const CPixelBuffer& picture, const CRect& r) {
  long sum = 0;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      const int a = luminance(picture.at(2 * x, 2 * y));
      sum += std::abs(a - luminance(picture.at(2 * x + 1, 2 * y))) +
             std::abs(a - luminance(picture.at(2 * x, 2 * y + 1)));
    }
  return sum;
}

// The hard edges of a 2x picture over units r: neighbours that differ by more than half the
// range, which a bilinear blow-up spreads over two steps of half the height.
long hardEdges(const CPixelBuffer& picture, const CRect& r) {
  long count = 0;
  for (int y = 2 * r.top; y < 2 * r.bottom; ++y)
    for (int x = 2 * r.left; x < 2 * r.right; ++x) {
      const int a = luminance(picture.at(x, y));
      count += (std::abs(a - luminance(picture.at(x + 1, y))) > 110) +
               (std::abs(a - luminance(picture.at(x, y + 1))) > 110);
    }
  return count;
}

std::unique_ptr<CFrame> drawnFace(int scale, CControlListener* listener = nullptr) {
  demo_face::Face face = demo_face::build(nullptr, listener, nullptr, scale);
  std::unique_ptr<CFrame> frame(face.frame);
  frame->idle();
  return frame;
}

TEST(Scale, TheWindowIsTheFaceAtEachScaleRounded) {
  const struct {
    int scale, width, height;
  } kSizes[] = {{100, 660, 289}, {125, 825, 361}, {150, 990, 434}, {175, 1155, 506}, {200, 1320, 578}};
  for (const auto& expected : kSizes) {
    std::unique_ptr<CFrame> frame = drawnFace(expected.scale);
    EXPECT_EQ(frame->getScalePercent(), expected.scale);
    EXPECT_EQ(frame->getViewSize().width(), 660);
    EXPECT_EQ(frame->getWindowWidth(), expected.width) << expected.scale;
    EXPECT_EQ(frame->getWindowHeight(), expected.height) << expected.scale;
    EXPECT_EQ(frame->getPixels().getWidth(), expected.width);
  }
}

// The 2x face is drawn from the 2x artwork and the fonts at twice their size: it reduces to the
// 100% face, yet in the text boxes, the artwork's print and a knob it has detail inside each
// 2 x 2 block, which the nearest blow-up of the 100% face lacks, and edges at full contrast,
// which the bilinear blow-up lacks.
TEST(Scale, TwoTimesIsSharperThanABlowUpOfTheOneTimesFace) {
  std::unique_ptr<CFrame> one = drawnFace(100), two = drawnFace(200);
  const CPixelBuffer& sharp = two->getPixels();
  const CPixelBuffer nearest = blowUp(one->getPixels(), false), bilinear = blowUp(one->getPixels(), true);

  CPixelBuffer reduced(660, 289);
  CAreaScaler(1320, 578, 660, 289).scale(sharp, reduced, CRect(0, 0, 660, 289));
  long difference = 0;
  for (int y = 0; y < 289; ++y)
    for (int x = 0; x < 660; ++x)
      difference += std::abs(luminance(reduced.at(x, y)) - luminance(one->getPixels().at(x, y)));
  EXPECT_LT(static_cast<double>(difference) / (660 * 289), 6.0) << "the 2x face is the same face";

  const struct {
    const char* what;
    CRect units;
  } kRegions[] = {{"status line text", {486, 8, 600, 24}},
                  {"preset name", {260, 8, 400, 21}},
                  {"product name", {60, 62, 170, 84}},
                  {"knob and its scale", {228, 55, 300, 140}}};
  for (const auto& region : kRegions) {
    SCOPED_TRACE(region.what);
    EXPECT_EQ(detailWithinBlocks(nearest, region.units), 0);
    EXPECT_GT(detailWithinBlocks(sharp, region.units), 0);
    // Sharp edges at full contrast where the nearest blow-up has fewer (its steps come in pairs
    // along the 1x pixels) and the bilinear one hardly any.
    const long edges = hardEdges(sharp, region.units);
    EXPECT_GT(edges, hardEdges(nearest, region.units) * 11 / 10);
    EXPECT_GT(edges, 4 * hardEdges(bilinear, region.units) + 100);
  }
  if (const char* dir = std::getenv("VELTRAN_SCREENSHOT_DIR")) {
    const auto* window = static_cast<const OffscreenWindow*>(two->getBackend());
    EXPECT_TRUE(window->writePng(std::string(dir) + "/toolkit-offscreen-face-200.png"));
  }
}

TEST(AreaScaler, KeepsAFlatColourAndTheLightOfAnEdge) {
  CPixelBuffer source(20, 20), target(13, 13);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 20; ++x) source.set(x, y, x < 7 ? 0xFF336699u : 0xFFFFFFFFu);
  CAreaScaler scaler(20, 20, 13, 13);
  scaler.scale(source, target, CRect(0, 0, 13, 13));
  long light = 0;
  for (int y = 0; y < 13; ++y)
    for (int x = 0; x < 13; ++x) {
      light += channel(target.at(x, y), 8);
      if (x < 4) {
        EXPECT_EQ(target.at(x, y), 0xFF336699u) << x << "," << y;
      }
      if (x > 5) {
        EXPECT_EQ(target.at(x, y), 0xFFFFFFFFu) << x << "," << y;
      }
    }
  // The edge's column mixes both sides by the part of it each covers: the light is kept.
  const double expected = (7 * 0x66 + 13 * 255) * 20 * (13.0 * 13) / (20 * 20);
  EXPECT_NEAR(static_cast<double>(light), expected, 13 * 13);
  EXPECT_EQ(scaler.targetAreaOf(CRect(0, 0, 20, 20)).right, 13);
  EXPECT_EQ(scaler.targetAreaOf(CRect(7, 0, 8, 1)).left, 4);
}

struct Recorder : CControlListener {
  std::vector<long> tags;
  void valueChanged(CDrawContext*, CControl* control) override { tags.push_back(control->getTag()); }
};

// Every control that takes clicks, clicked (or dragged) at its place in the window at each scale.
TEST(Scale, EveryControlAnswersAtItsScaledPlace) {
  for (int scale : kScales) {
    SCOPED_TRACE(scale);
    Recorder recorder;
    demo_face::Face face = demo_face::build(nullptr, &recorder, nullptr, scale);
    std::unique_ptr<CFrame> frame(face.frame);
    frame->idle();
    auto* window = static_cast<OffscreenWindow*>(frame->getBackend());
    auto at = [scale](int units) { return static_cast<int>(std::floor((units + 0.5) * scale / 100.0)); };
    for (int i = 0; i < kNumEditorControls; ++i) {
      const ControlLayout& row = kEditorLayout[i];
      const CRect r = face.controls[i]->getViewSize();
      const int x = at((r.left + r.right) / 2), y = at((r.top + r.bottom) / 2);
      SCOPED_TRACE(row.tag);
      switch (row.kind) {
        case ControlKind::buttonMenu: {
          const size_t before = window->menus().size();
          window->click(x, y);
          ASSERT_EQ(window->menus().size(), before + 1);
          // The menu opens at the button's top-left corner, in window pixels.
          EXPECT_EQ(window->menus().back().x, CFrame::toWindowPixels(r.left, scale));
          EXPECT_EQ(window->menus().back().y, CFrame::toWindowPixels(r.top, scale));
          break;
        }
        case ControlKind::kickButton:
        case ControlKind::onOffButton: {
          recorder.tags.clear();
          window->click(x, y);
          ASSERT_FALSE(recorder.tags.empty());
          EXPECT_EQ(recorder.tags.back(), row.tag);
          break;
        }
        case ControlKind::horizontalSwitch: {
          // The right third of the switch: its last position.
          window->click(at(r.right - 3), y);
          EXPECT_EQ(face.controls[i]->getValue(), 1.0f);
          break;
        }
        case ControlKind::animKnob: {
          // 40 screen pixels at 100% are a fifth of the travel at every scale.
          const float before = face.controls[i]->getValue();
          window->drag(x, y, x, y - CFrame::toWindowPixels(40, scale));
          EXPECT_NEAR(face.controls[i]->getValue() - before, 0.2f, 0.011f);
          break;
        }
        default:
          break;
      }
    }
  }
}

}  // namespace
