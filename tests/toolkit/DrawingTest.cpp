// Pixels: the bitmap decoder, the library's bitmap resources, the draw context's rules, fonts,
// the frame's dirty tracking and the parameter display.
#include <cstring>
#include <vector>

#include "resources/ResourceIds.h"
#include "toolkit/CAnimKnob.h"
#include "toolkit/CDrawContext.h"
#include "toolkit/CParamDisplay.h"
#include "toolkit/DibDecoder.h"
#include "toolkit/ToolkitFixture.h"

using namespace toolkit_test;

namespace {

void put32(std::vector<unsigned char>& b, size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

/// A packed DIB of width x height whose pixel (x, y) (y = 0 the top row) is (x * 10, y * 10, 7).
std::vector<unsigned char> makeDib(int width, int height, int bits, bool topDown) {
  const size_t rowBytes = (static_cast<size_t>(width) * bits + 31) / 32 * 4;
  std::vector<unsigned char> dib(40 + rowBytes * height, 0);
  put32(dib, 0, 40);
  put32(dib, 4, static_cast<std::uint32_t>(width));
  put32(dib, 8, static_cast<std::uint32_t>(topDown ? -height : height));
  dib[12] = 1;
  dib[14] = static_cast<unsigned char>(bits);
  for (int y = 0; y < height; ++y) {
    unsigned char* row = dib.data() + 40 + rowBytes * (topDown ? y : height - 1 - y);
    for (int x = 0; x < width; ++x) {
      unsigned char* p = row + x * (bits / 8);
      p[0] = 7;
      p[1] = static_cast<unsigned char>(y * 10);
      p[2] = static_cast<unsigned char>(x * 10);
    }
  }
  return dib;
}

TEST(DibDecoder, ReadsBottomUpAndTopDownRowsOf24And32Bits) {
  for (int bits : {24, 32})
    for (bool topDown : {false, true}) {
      SCOPED_TRACE(testing::Message() << bits << " bits, top-down " << topDown);
      std::vector<unsigned char> dib = makeDib(3, 2, bits, topDown);  // 3 x 24 bits: rows padded to 12 bytes
      CPixelBuffer out;
      ASSERT_TRUE(decodePackedDib(dib.data(), dib.size(), out));
      ASSERT_EQ(out.getWidth(), 3);
      ASSERT_EQ(out.getHeight(), 2);
      EXPECT_EQ(out.at(0, 0), 0xFF000007u);
      EXPECT_EQ(out.at(2, 1), 0xFF140A07u);  // alpha 0 everywhere in a 32-bit picture means opaque
    }
}

TEST(DibDecoder, RefusesWhatItCannotReadSafely) {
  const std::vector<unsigned char> good = makeDib(4, 4, 24, false);
  struct Case {
    const char* name;
    size_t at;  // byte to change, or SIZE_MAX to cut the data
    std::uint32_t value;
  } cases[] = {
      {"truncated rows", SIZE_MAX, 0},
      {"8 bits", 14, 8},
      {"RLE", 16, 1},
      {"zero width", 4, 0},
      {"negative width", 4, 0xFFFFFFFFu},
      {"huge height", 8, 0x7FFFFFFFu},
      {"header past the end", 0, 0x10000},
      {"palette past the end", 32, 200},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> dib = good;
    if (c.at == SIZE_MAX)
      dib.resize(dib.size() - 1);
    else if (c.at == 14)
      dib[14] = static_cast<unsigned char>(c.value);
    else
      put32(dib, c.at, c.value);
    CPixelBuffer out(1, 1);
    EXPECT_FALSE(decodePackedDib(dib.data(), dib.size(), out)) << c.name;
    EXPECT_EQ(out.getWidth(), 1) << c.name;
  }
  CPixelBuffer out;
  EXPECT_FALSE(decodePackedDib(nullptr, 0, out));
  EXPECT_FALSE(decodeBmpFile(good.data(), good.size(), out));  // no "BM" file header
}

TEST(DibDecoder, ReadsAWholeBmpFileFromItsRowOffset) {
  const std::vector<unsigned char> dib = makeDib(2, 2, 24, false);
  std::vector<unsigned char> file(14 + 4, 0);  // 4 bytes of gap before the header's rows
  file[0] = 'B';
  file[1] = 'M';
  file.insert(file.end(), dib.begin(), dib.begin() + 40);
  file.insert(file.end(), 4, 0xEE);
  file.insert(file.end(), dib.begin() + 40, dib.end());
  file.erase(file.begin() + 14, file.begin() + 18);
  put32(file, 10, 14 + 40 + 4);
  CPixelBuffer out;
  ASSERT_TRUE(decodeBmpFile(file.data(), file.size(), out));
  EXPECT_EQ(out.at(1, 1), 0xFF0A0A07u);
}

TEST(BitmapResource, LoadsTheLibrarysBitmapsAndGivesZeroSizeForAMissingOne) {
  const struct {
    int id, width, height;
  } cases[] = {{kBitmapBackground, 660, 289}, {kBitmapKnob, 67, 4355}, {kBitmapTube, 37, 682}, {4242, 0, 0}};
  for (const auto& c : cases) {
    CBitmap* bitmap = new CBitmap(c.id);
    EXPECT_EQ(bitmap->getWidth(), c.width) << c.id;
    EXPECT_EQ(bitmap->getHeight(), c.height) << c.id;
    bitmap->forget();
  }
}

TEST(BitmapReferences, TheLastForgetDeletesAndEveryHolderKeepsItsOwn) {
  CBitmap* bitmap = new CBitmap(CPixelBuffer(4, 4));
  {
    CFrame frame(CRect(0, 0, 8, 8), nullptr, nullptr);
    frame.setBackground(bitmap);
    auto* knob = new CAnimKnob(CRect(0, 0, 4, 4), nullptr, 1, 1, 4, bitmap, CPoint(0, 0));
    frame.addView(knob);
    EXPECT_EQ(bitmap->getNbReference(), 3);
  }
  EXPECT_EQ(bitmap->getNbReference(), 1);
  bitmap->forget();  // ASan reports a leak or a double free here if the counting is wrong
}

TEST(DrawContext, FillRectLeavesOutTheFirstColumnAndRow) {
  CPixelBuffer buffer(10, 10);
  CDrawContext context(buffer);
  context.setFillColor(kWhiteCColor);
  context.fillRect(CRect(2, 3, 6, 8));
  int filled = 0;
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x)
      if (buffer.at(x, y) == 0xFFFFFFFFu) {
        ++filled;
        EXPECT_TRUE(x >= 3 && x < 6 && y >= 4 && y < 8) << x << "," << y;
      }
  EXPECT_EQ(filled, 3 * 4);
  context.setClipRect(CRect(0, 0, 4, 10));
  context.setFillColor(CColor{255, 0, 0, 255});
  context.fillRect(CRect(-5, -5, 20, 20));  // clipped, and outside the buffer is no fault
  EXPECT_EQ(buffer.at(3, 9), 0xFFFF0000u);
  EXPECT_EQ(buffer.at(4, 9), 0xFF000000u);
}

TEST(DrawContext, TransparentBitmapsSkipMagentaAndBlendAlpha) {
  CPixelBuffer art(3, 1);
  art.set(0, 0, 0xFFFF00FFu);  // magenta: a hole
  art.set(1, 0, 0x80FFFFFFu);  // half-transparent white
  art.set(2, 0, 0xFF00FF00u);
  CBitmap* bitmap = new CBitmap(std::move(art));
  CPixelBuffer buffer(5, 1);
  CDrawContext context(buffer);
  context.drawBitmap(*bitmap, CRect(1, 0, 4, 1), CPoint(0, 0), true);
  EXPECT_EQ(buffer.at(1, 0), 0xFF000000u);
  EXPECT_EQ(buffer.at(2, 0), 0xFF808080u);
  EXPECT_EQ(buffer.at(3, 0), 0xFF00FF00u);
  context.drawBitmap(*bitmap, CRect(0, 0, 5, 1), CPoint(1, 0),
                     false);  // plain: copied, made opaque; source runs out
  EXPECT_EQ(buffer.at(0, 0), 0xFFFFFFFFu);
  EXPECT_EQ(buffer.at(1, 0), 0xFF00FF00u);
  EXPECT_EQ(buffer.at(2, 0), 0xFF808080u);
  bitmap->forget();
}

/// Columns holding a pixel brighter than the black background, from first to last.
struct Ink {
  int count = 0, left = 1 << 30, right = -1;
};
Ink inkIn(const CPixelBuffer& buffer, const CRect& r) {
  Ink ink;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x)
      if ((buffer.at(x, y) & 0xFFFFFFu) != 0) {
        ++ink.count;
        ink.left = std::min(ink.left, x);
        ink.right = std::max(ink.right, x);
      }
  return ink;
}

TEST(Fonts, RenderAntiAliasedAndBoldIsWider) {
  CPixelBuffer buffer(200, 40);
  CDrawContext context(buffer);
  context.setFontColor(kWhiteCColor);
  context.setFont(kNormalFontSmaller);
  const int regular = context.getStringWidth("Threshold : -12.5 dB");
  context.setFont(kNormalFontSmaller, kBoldFace);
  const int bold = context.getStringWidth("Threshold : -12.5 dB");
  context.setFont(kSystemFont);
  const int system = context.getStringWidth("Threshold : -12.5 dB");
  EXPECT_GT(regular, 60);
  EXPECT_GT(bold, regular);
  EXPECT_GT(system, bold);  // 12 px bold against 10 px bold
  context.drawString("Veltran", CRect(0, 0, 200, 40), false, kLeftText);
  Ink ink = inkIn(buffer, CRect(0, 0, 200, 40));
  EXPECT_GT(ink.count, 50);
  EXPECT_LE(ink.left, 1);
  bool grey = false;  // anti-aliasing leaves partly covered pixels
  for (int x = 0; x < 60 && !grey; ++x)
    for (int y = 0; y < 40 && !grey; ++y)
      grey = (buffer.at(x, y) & 0xFF) > 0 && (buffer.at(x, y) & 0xFF) < 255;
  EXPECT_TRUE(grey);
  // Vertically centred: as much room above the ink as below it, within a pixel or two.
  int top = 40, bottom = -1;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x)
      if (buffer.at(x, y) & 0xFFFFFFu) top = std::min(top, y), bottom = std::max(bottom, y);
  EXPECT_NEAR(top, 39 - bottom, 3);
}

TEST(Fonts, AlignmentPlacesTheTextLeftCentreOrRight) {
  for (int align : {kLeftText, kCenterText, kRightText}) {
    CPixelBuffer buffer(200, 20);
    CDrawContext context(buffer);
    context.setFont(kSystemFont);
    const int width = context.getStringWidth("Mode");
    context.drawString("Mode", CRect(0, 0, 200, 20), false, align);
    const Ink ink = inkIn(buffer, CRect(0, 0, 200, 20));
    const int expectedLeft = align == kLeftText ? 0 : align == kCenterText ? (200 - width) / 2 : 200 - width;
    EXPECT_NEAR(ink.left, expectedLeft, 2) << "align " << align;
    EXPECT_NEAR(ink.right + 1, expectedLeft + width, 2) << "align " << align;
  }
}

class CountingKnob : public CAnimKnob {
public:
  CountingKnob(const CRect& r, CBitmap* strip)
      : CAnimKnob(r, nullptr, 1, 2, r.height(), strip, CPoint(0, 0)) {}
  void draw(CDrawContext* context) override {
    ++draws;
    CAnimKnob::draw(context);
  }
  int draws = 0;
};

class DirtyTrackingTest : public ToolkitTest {};

TEST_F(DirtyTrackingTest, IdleRedrawsOnlyChangedViewsAndSetDirtyRedrawsAll) {
  CBitmap* strip = makeStrip(20, 20, 2);
  auto* a = add(new CountingKnob(CRect(10, 10, 30, 30), strip));
  auto* b = add(new CountingKnob(CRect(50, 10, 70, 30), strip));
  strip->forget();
  frame->idle();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 1);
  frame->idle();  // nothing changed
  EXPECT_EQ(a->draws + b->draws, 2);
  a->setValue(0.0f);  // the value it was drawn with: nothing to do
  frame->idle();
  EXPECT_EQ(a->draws, 1);
  b->setValue(1.0f);
  frame->idle();
  EXPECT_EQ(a->draws, 1);
  EXPECT_EQ(b->draws, 2);
  EXPECT_EQ(shownFrame(*frame, 60, 20), 1);
  EXPECT_EQ(window->shownPixel(60, 20), frame->getPixels().at(60, 20));  // presented
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(a->draws, 2);
  EXPECT_EQ(b->draws, 3);
  EXPECT_FALSE(frame->isDirty());
}

TEST_F(DirtyTrackingTest, AFullRedrawRestoresTheBackgroundUnderAMovedView) {
  auto* knob = add(new CAnimKnob(CRect(10, 10, 30, 30), nullptr, 1, 2, 20, nullptr, CPoint(0, 0)));
  CBitmap* strip = makeStrip(20, 20, 2);
  knob->setBackground(strip);
  strip->forget();
  frame->idle();
  EXPECT_EQ(shownFrame(*frame, 15, 15), 0);
  knob->setViewSize(CRect(100, 10, 120, 30));
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(frame->getPixels().at(15, 15), kFrameBackground);
  EXPECT_EQ(shownFrame(*frame, 105, 15), 0);
}

void formatWithUnit(float value, char* text, void* userData) {
  EXPECT_STREQ(text, "");  // the display hands over an empty buffer
  std::snprintf(text, 256, "%.1f %s", static_cast<double>(value), static_cast<const char*>(userData));
}

class ParamDisplayTest : public ToolkitTest {
protected:
  // A background whose pixel (x, y) is (x, y, 99): the drawn part tells where it came from.
  CBitmap* gradient() {
    CPixelBuffer art(120, 60);
    for (int y = 0; y < 60; ++y)
      for (int x = 0; x < 120; ++x)
        art.set(x, y, 0xFF000063u | (std::uint32_t(x) << 16) | (std::uint32_t(y) << 8));
    return new CBitmap(std::move(art));
  }
};

TEST_F(ParamDisplayTest, DrawsItsBackgroundFromTheBackOffsetThenTheConvertedText) {
  CBitmap* art = gradient();
  auto* display = add(new CParamDisplay(CRect(10, 20, 110, 40), art, 0));
  art->forget();
  char unit[] = "dB";
  display->setBackOffset(CPoint(5, 7));
  display->setStringConvert(formatWithUnit, unit);
  display->setFont(kNormalFontSmaller);
  display->setFontColor(CColor{187, 187, 187, 255});
  display->setHoriAlign(kLeftText);
  display->setValue(0.5f);
  frame->idle();
  EXPECT_EQ(frame->getPixels().at(10, 20), 0xFF050763u);      // bitmap (5, 7)
  EXPECT_EQ(frame->getPixels().at(109, 39), 0xFF681A63u);     // bitmap (104, 26)
  EXPECT_EQ(frame->getPixels().at(9, 20), kFrameBackground);  // nothing outside the rectangle
  int ink = 0;
  for (int y = 20; y < 40; ++y)
    for (int x = 10; x < 110; ++x) ink += (frame->getPixels().at(x, y) & 0xFF) > 0x63 + 10;
  EXPECT_GT(ink, 20);
}

TEST_F(ParamDisplayTest, StyleBitsTakeAwayTheTextOrEverything) {
  auto* display = add(new CParamDisplay(CRect(10, 20, 110, 40), nullptr, kNoTextStyle));
  frame->idle();  // no bitmap: the back colour (black), no text
  EXPECT_EQ(inkIn(frame->getPixels(), CRect(10, 20, 110, 40)).count, 0);
  EXPECT_EQ(frame->getPixels().at(10, 20), 0xFF000000u);
  display->setStyle(0);
  frame->idle();  // "0.00" in white
  EXPECT_GT(inkIn(frame->getPixels(), CRect(10, 20, 110, 40)).count, 10);
  display->setStyle(kNoDrawStyle);
  frame->setDirty(true);
  frame->idle();
  EXPECT_EQ(frame->getPixels().at(10, 20), kFrameBackground);
  EXPECT_EQ(frame->getPixels().at(60, 30), kFrameBackground);
}

}  // namespace
