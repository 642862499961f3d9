#include "toolkit/CFontRenderer.h"

#include <cmath>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "toolkit/EmbeddedFonts.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb_truetype.h>

namespace {

// Windows-1252 bytes 0x80-0x9F as Unicode code points (0 = unassigned); every other byte is the
// Latin-1 code point of the same number.
constexpr int kWindows1252High[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
                                      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int codepointOf(unsigned char byte) {
  return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : byte;
}

struct Glyph {
  int advance = 0;  // pixels, rounded
  int left = 0;     // bitmap offset from the pen position
  int top = 0;      // bitmap offset from the baseline (negative = above)
  int width = 0;
  int height = 0;
  std::vector<unsigned char> coverage;
};

struct Face {
  stbtt_fontinfo info{};
  bool valid = false;
  int ascent = 0, descent = 0, lineGap = 0;  // font units
};

}  // namespace

struct CFontRenderer::Impl {
  Face faces[2];  // regular, bold; read-only once made
  // Every editor of the process draws with these glyphs, two instances' editors perhaps on two
  // threads: the map is locked. A glyph is never changed or removed once in the map, and the map's
  // nodes never move, so a reference stays valid after the lock is let go.
  std::mutex glyphsLock;
  std::unordered_map<unsigned, Glyph> glyphs;

  Face& face(bool bold) { return faces[bold ? 1 : 0]; }

  float scale(const CFontStyle& style) {
    Face& f = face(style.bold);
    return f.valid ? stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(style.pixelSize)) : 0.0f;
  }

  const Glyph& glyph(unsigned char byte, const CFontStyle& style) {
    const unsigned key = (style.bold ? 1u << 24 : 0u) | (unsigned(style.pixelSize & 0xFFFF) << 8) | byte;
    std::lock_guard<std::mutex> lock(glyphsLock);
    auto found = glyphs.find(key);
    if (found != glyphs.end()) return found->second;
    Glyph g;
    Face& f = face(style.bold);
    const int codepoint = codepointOf(byte);
    if (f.valid && codepoint != 0 && style.pixelSize > 0) {
      const float s = scale(style);
      int advance = 0, bearing = 0;
      stbtt_GetCodepointHMetrics(&f.info, codepoint, &advance, &bearing);
      g.advance = static_cast<int>(std::lround(advance * s));
      int x0, y0, x1, y1;
      stbtt_GetCodepointBitmapBox(&f.info, codepoint, s, s, &x0, &y0, &x1, &y1);
      g.left = x0;
      g.top = y0;
      g.width = x1 - x0;
      g.height = y1 - y0;
      if (g.width > 0 && g.height > 0) {
        g.coverage.resize(static_cast<size_t>(g.width) * g.height);
        stbtt_MakeCodepointBitmap(&f.info, g.coverage.data(), g.width, g.height, g.width, s, s, codepoint);
      } else {
        g.width = g.height = 0;
      }
    }
    return glyphs.emplace(key, std::move(g)).first->second;
  }
};

CFontRenderer& CFontRenderer::instance() {
  static CFontRenderer renderer;
  return renderer;
}

CFontRenderer::CFontRenderer() : impl(std::make_unique<Impl>()) {
  const EmbeddedFont* fonts[2] = {&kLiberationSansRegular, &kLiberationSansBold};
  for (int i = 0; i < 2; ++i) {
    Face& f = impl->faces[i];
    f.valid = stbtt_InitFont(&f.info, fonts[i]->data, stbtt_GetFontOffsetForIndex(fonts[i]->data, 0)) != 0;
    if (f.valid) stbtt_GetFontVMetrics(&f.info, &f.ascent, &f.descent, &f.lineGap);
  }
}

CFontRenderer::~CFontRenderer() = default;

int CFontRenderer::textWidth(const char* text, const CFontStyle& style) {
  int width = 0;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); p && *p; ++p)
    width += impl->glyph(*p, style).advance;
  return width;
}

int CFontRenderer::ascent(const CFontStyle& style) {
  return static_cast<int>(std::lround(impl->face(style.bold).ascent * impl->scale(style)));
}

int CFontRenderer::descent(const CFontStyle& style) {
  return static_cast<int>(std::lround(-impl->face(style.bold).descent * impl->scale(style)));
}

void CFontRenderer::drawText(CPixelBuffer& target, const CRect& clip, int x, int baseline, const char* text,
                             const CFontStyle& style, const CColor& colour) {
  const CRect area = clip.intersection(CRect(0, 0, target.getWidth(), target.getHeight()));
  if (area.isEmpty() || !text) return;
  const unsigned alpha = colour.alpha;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    const Glyph& g = impl->glyph(*p, style);
    const int gx = x + g.left, gy = baseline + g.top;
    const CRect box = CRect(gx, gy, gx + g.width, gy + g.height).intersection(area);
    for (int y = box.top; y < box.bottom; ++y) {
      std::uint32_t* row = target.row(y);
      const unsigned char* cov = g.coverage.data() + static_cast<size_t>(y - gy) * g.width;
      for (int px = box.left; px < box.right; ++px) {
        const unsigned a = cov[px - gx] * alpha / 255;
        if (a == 0) continue;
        const std::uint32_t d = row[px];
        auto mix = [a](unsigned dst, unsigned src) { return (dst * (255 - a) + src * a + 127) / 255; };
        const unsigned r = mix((d >> 16) & 0xFF, colour.red);
        const unsigned gr = mix((d >> 8) & 0xFF, colour.green);
        const unsigned b = mix(d & 0xFF, colour.blue);
        row[px] = 0xFF000000u | (r << 16) | (gr << 8) | b;
      }
    }
    x += g.advance;
  }
}
