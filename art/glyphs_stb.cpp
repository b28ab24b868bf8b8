// The browser's faces, set with stb_truetype. Its metrics follow the
// desktop's (FreeType through SDL2_ttf, hinted) so a label lands in the same
// place: the same fixed-point scale and rounding for the ascent, height and
// line skip; advances rounded to whole pixels as hinting rounds them, and no
// kerning (the desktop's shaper, asked for no script in particular, finds
// none in these faces); each glyph drawn at the whole pixel of its pen; a
// line's box as wide as the pen's travel or its ink, whichever reaches
// further. The outline is the contour stroked to each side, from each glyph's
// distance field, as a stroker draws it. The letters' heights are pulled
// onto whole pixels as hinting pulls them (baseline, x-height, capitals);
// what still differs is the rest of hinting (stems and curves on the grid).
#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <mutex>

#include "art/glyphs.h"

namespace bride::art {

namespace {

// FreeType's fixed-point arithmetic: 16.16 scales, 26.6 pixel lengths.
std::int64_t mulFix(std::int64_t a, std::int64_t b) {
  const bool negative = (a < 0) != (b < 0);
  const std::int64_t c = (std::abs(a) * std::abs(b) + 0x8000) >> 16;
  return negative ? -c : c;
}
std::int64_t divFix(std::int64_t a, std::int64_t b) {
  const bool negative = (a < 0) != (b < 0);
  const std::int64_t c = (std::abs(a) * 65536 + std::abs(b) / 2) / std::abs(b);
  return negative ? -c : c;
}
// An edge less than this far past a whole pixel is pulled back onto it by
// hinting (the line boxes of the game's texts, measured against the desktop).
constexpr float kSnap = 0.3f;

int floor64(std::int64_t x) {
  return static_cast<int>((x & -64) / 64);
}
int ceil64(std::int64_t x) {
  return floor64(x + 63);
}

// A font file, read once and kept: every face at every size shares it.
struct FontData {
  std::vector<unsigned char> bytes;
  stbtt_fontinfo info{};
  int unitsPerEm = 2048, ascender = 0, descender = 0, lineGap = 0;
  // The heights hinting holds letters to (0: not known), and how far round
  // letters overshoot them: below the baseline, above the x-height and the
  // capitals.
  int xHeight = 0, capHeight = 0, overBase = 0, overX = 0, overCap = 0;
};

const FontData* fontData(const std::string& file, std::string& error) {
  static std::mutex lock;
  static std::map<std::string, std::unique_ptr<FontData>> loaded;
  std::lock_guard<std::mutex> hold(lock);
  if (auto it = loaded.find(file); it != loaded.end()) return it->second.get();
  auto data = std::make_unique<FontData>();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": cannot be read";
    return nullptr;
  }
  data->bytes.assign(std::istreambuf_iterator<char>(in), {});
  const int offset = stbtt_GetFontOffsetForIndex(data->bytes.data(), 0);
  if (data->bytes.size() < 12 || offset < 0 ||
      !stbtt_InitFont(&data->info, data->bytes.data(), offset)) {
    error = file + ": not a font file";
    return nullptr;
  }
  // The em's size from the font's header (stb_truetype keeps where it is).
  const unsigned char* head = data->bytes.data() + data->info.head;
  data->unitsPerEm = head[18] << 8 | head[19];
  if (data->unitsPerEm <= 0) {
    error = file + ": no size of the em";
    return nullptr;
  }
  stbtt_GetFontVMetrics(&data->info, &data->ascender, &data->descender, &data->lineGap);
  // Read off the letters: the tops of an x and an H, and how far an o and
  // an O reach past them.
  int x0 = 0, y0 = 0, x1 = 0, x = 0, h = 0, o = 0, oBottom = 0, capO = 0;
  if (stbtt_GetCodepointBox(&data->info, 'x', &x0, &y0, &x1, &x) &&
      stbtt_GetCodepointBox(&data->info, 'H', &x0, &y0, &x1, &h) &&
      stbtt_GetCodepointBox(&data->info, 'o', &x0, &oBottom, &x1, &o) &&
      stbtt_GetCodepointBox(&data->info, 'O', &x0, &y0, &x1, &capO) && 0 < x && x < h) {
    data->xHeight = x;
    data->capHeight = h;
    data->overBase = std::clamp(-oBottom, 0, data->unitsPerEm / 20);
    data->overX = std::clamp(o - x, 0, data->unitsPerEm / 20);
    data->overCap = std::clamp(capO - h, 0, data->unitsPerEm / 20);
  }
  return (loaded[file] = std::move(data)).get();
}

// The code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<int> codepoints(const std::string& s) {
  std::vector<int> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    const int more = c < 0x80         ? 0
                     : (c >> 5) == 6  ? 1
                     : (c >> 4) == 14 ? 2
                     : (c >> 3) == 30 ? 3
                                      : -1;
    int cp = more == 0 ? c : more == 1 ? c & 0x1f : more == 2 ? c & 0x0f : c & 0x07;
    bool bad = more < 0 || i + static_cast<std::size_t>(more) >= s.size() + (more == 0 ? 1 : 0);
    for (int k = 1; !bad && k <= more; ++k) {
      const auto d = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      if ((d >> 6) != 2) bad = true;
      cp = cp << 6 | (d & 0x3f);
    }
    if (!bad && (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))) bad = true;
    out.push_back(bad ? 0xFFFD : cp);
    i += bad ? 1 : static_cast<std::size_t>(more) + 1;
  }
  return out;
}

class StbFace final : public FontFace {
 public:
  StbFace(const FontData& data, int px) : data_(data) { setSize(px); }

  void setSize(int px) override {
    px_ = std::max(1, px);
    scale16_ = divFix(static_cast<std::int64_t>(px_) * 64, data_.unitsPerEm);
    ascent_ = ceil64(mulFix(data_.ascender, scale16_));
    height_ = ceil64(mulFix(data_.ascender - data_.descender, scale16_));
    lineSkip_ = ceil64(mulFix(data_.ascender - data_.descender + data_.lineGap, scale16_));
  }
  int ascent() const override { return ascent_; }
  int lineSkip() const override { return lineSkip_; }

  bool width(const std::string& line, int& w) override {
    w = layOut(line, 0).w;
    return true;
  }

 protected:
  bool renderLine(const std::string& line, int outlinePx, GlyphMask& out,
                  std::string& error) override {
    const int o = std::max(0, outlinePx);
    const Layout l = layOut(line, o);
    if (l.w <= 0) {
      error = "the text has no width";
      return false;
    }
    out.w = l.w;
    out.h = l.h;
    out.a.assign(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h), 0);
    for (const Placed& g : l.glyphs) {
      const int gw = g.x1 - g.x0, gh = g.y1 - g.y0;
      if (gw <= 0 || gh <= 0) continue;
      const int left = l.startX + g.penX + g.x0, top = l.startY + ascent_ + g.y0;
      if (o == 0) {
        snapped(out, g.glyph, l.startX + g.penX, l.startY + ascent_);
      } else {
        ring(out, g.glyph, o, left, top);
      }
    }
    return true;
  }

 private:
  struct Placed {
    int glyph = 0, penX = 0;             // the glyph, its pen's whole pixel
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // its ink's box about the pen and baseline
  };
  struct Layout {
    std::vector<Placed> glyphs;
    int w = 0, h = 0, startX = 0, startY = 0;  // the box, and where the line starts in it
  };

  float scale() const { return static_cast<float>(px_) / static_cast<float>(data_.unitsPerEm); }

  Layout layOut(const std::string& line, int o) const {
    Layout l;
    const float s = scale();
    std::int64_t pen = 0;  // 26.6
    int minX = 0, maxX = 0, minY = 0, maxY = height_;
    for (int cp : codepoints(line)) {
      if (cp == 0xFEFF || cp == 0xFFFE) continue;
      const int glyph = stbtt_FindGlyphIndex(&data_.info, cp);
      Placed p;
      p.glyph = glyph;
      p.penX = floor64(pen);
      stbtt_GetGlyphBitmapBox(&data_.info, glyph, s, s, &p.x0, &p.y0, &p.x1, &p.y1);
      minX = std::min(minX, p.penX + p.x0);
      maxX = std::max(maxX, p.penX + p.x1);
      // Hinting pulls the ink's top and bottom onto whole pixels; the box
      // reaches as far as that.
      int gx0 = 0, gy0 = 0, gx1 = 0, gy1 = 0;
      if (stbtt_GetGlyphBox(&data_.info, glyph, &gx0, &gy0, &gx1, &gy1) && gy1 > gy0) {
        minY = std::min(minY, ascent_ - static_cast<int>(std::ceil(gy1 * s - kSnap)));
        maxY = std::max(maxY, ascent_ + static_cast<int>(std::ceil(-gy0 * s - kSnap)));
      }
      int advance = 0, bearing = 0;
      stbtt_GetGlyphHMetrics(&data_.info, glyph, &advance, &bearing);
      pen += (mulFix(advance, scale16_) + 32) & -64;  // hinting keeps advances whole
      l.glyphs.push_back(p);
    }
    maxX = std::max(maxX, floor64(pen));
    l.w = maxX - minX;
    if (l.w != 0) l.w += 2 * o;
    l.h = maxY - minY + 2 * o;
    l.startX = -minX + o;
    l.startY = -minY + o;
    return l;
  }

  // Font units up from the baseline to pixels up, as hinting sets letters:
  // the baseline, the x-height and the capitals' height on whole pixels, and
  // the round letters' overshoot past them a whole number of pixels (none
  // while it is under half a pixel). In between, heights scale evenly.
  float snapY(float y) const {
    const float s = scale();
    const float xh = static_cast<float>(data_.xHeight), cap = static_cast<float>(data_.capHeight);
    if (xh <= 0) return y * s;
    const float ob = static_cast<float>(data_.overBase), ox = static_cast<float>(data_.overX),
                oc = static_cast<float>(data_.overCap);
    // Font units and the pixels they land on, bottom to top.
    const float at[] = {-ob, 0, xh, xh + ox, cap, cap + oc};
    const float px[] = {-std::round(ob * s), 0,
                        std::round(xh * s),  std::round(xh * s) + std::round(ox * s),
                        std::round(cap * s), std::round(cap * s) + std::round(oc * s)};
    constexpr int n = 6;
    if (y <= at[0]) return px[0] + (y - at[0]) * s;
    for (int i = 1; i < n; ++i)
      if (y <= at[i])
        return at[i] > at[i - 1]
                   ? px[i - 1] + (y - at[i - 1]) * (px[i] - px[i - 1]) / (at[i] - at[i - 1])
                   : px[i];
    return px[n - 1] + (y - at[n - 1]) * s;
  }

  // The glyph's letters with its pen at (penX, baseline) of `out`.
  void snapped(GlyphMask& out, int glyph, int penX, int baseline) const {
    stbtt_vertex* v = nullptr;
    const int n = stbtt_GetGlyphShape(&data_.info, glyph, &v);
    if (n <= 0) return;
    // stb_truetype rasterises font units at a scale: the snapped heights go
    // back into font units of a 1:1 scale on y, in pixels.
    const float s = scale();
    std::vector<stbtt_vertex> w(v, v + n);
    stbtt_FreeShape(&data_.info, v);
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (stbtt_vertex& p : w) {
      // In 1/64 pixels, which keep the rasteriser's precision within a short.
      p.x = static_cast<short>(std::lround(p.x * s * 64));
      p.cx = static_cast<short>(std::lround(p.cx * s * 64));
      p.y = static_cast<short>(std::lround(snapY(p.y) * 64));
      p.cy = static_cast<short>(std::lround(snapY(p.cy) * 64));
      minX = std::min(minX, static_cast<float>(p.x));
      maxX = std::max(maxX, static_cast<float>(p.x));
      minY = std::min(minY, static_cast<float>(p.y));
      maxY = std::max(maxY, static_cast<float>(p.y));
      if (p.type == STBTT_vcurve) {
        minX = std::min(minX, static_cast<float>(p.cx));
        maxX = std::max(maxX, static_cast<float>(p.cx));
        minY = std::min(minY, static_cast<float>(p.cy));
        maxY = std::max(maxY, static_cast<float>(p.cy));
      }
    }
    const float sy = 1.f / 64;
    const int x0 = static_cast<int>(std::floor(minX * sy)),
              x1 = static_cast<int>(std::ceil(maxX * sy));
    const int y0 = static_cast<int>(std::floor(-maxY * sy)),
              y1 = static_cast<int>(std::ceil(-minY * sy));
    const int gw = x1 - x0, gh = y1 - y0;
    if (gw <= 0 || gh <= 0) return;
    std::vector<unsigned char> bits(static_cast<std::size_t>(gw) * static_cast<std::size_t>(gh), 0);
    stbtt__bitmap bm;
    bm.w = gw;
    bm.h = gh;
    bm.stride = gw;
    bm.pixels = bits.data();
    stbtt_Rasterize(&bm, 0.35f, w.data(), n, sy, sy, 0, 0, x0, y0, 1, nullptr);
    lay(out, bits.data(), gw, gh, penX + x0, baseline + y0);
  }

  // Coverage summed into `out` at (left, top), clipped to it.
  static void lay(GlyphMask& out, const unsigned char* bits, int w, int h, int left, int top) {
    for (int y = 0; y < h; ++y) {
      const int ty = top + y;
      if (ty < 0 || ty >= out.h) continue;
      for (int x = 0; x < w; ++x) {
        const int tx = left + x;
        if (tx < 0 || tx >= out.w) continue;
        std::uint8_t& d = out.a[static_cast<std::size_t>(ty) * static_cast<std::size_t>(out.w) +
                                static_cast<std::size_t>(tx)];
        d = static_cast<std::uint8_t>(std::min(255, d + bits[y * w + x]));
      }
    }
  }

  // The glyph's contour stroked `o` pixels to each side, its ink box at
  // (left, top): each pixel covered as far as its centre lies within the
  // stroke, ramped over one pixel as an antialiased edge is.
  void ring(GlyphMask& out, int glyph, int o, int left, int top) const {
    const int pad = o + 1;
    const float reach = static_cast<float>(o) + 1.5f;  // the farthest distance that still matters
    const float perPixel = 127.f / reach;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    unsigned char* field =
        stbtt_GetGlyphSDF(&data_.info, scale(), glyph, pad, 128, perPixel, &w, &h, &xoff, &yoff);
    if (!field) return;
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    stbtt_GetGlyphBitmapBox(&data_.info, glyph, scale(), scale(), &x0, &y0, &x1, &y1);
    // The field's corner about the ink box's, which sits at (left, top).
    const int fx = left + (xoff - x0), fy = top + (yoff - y0);
    std::vector<unsigned char> bits(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int i = 0; i < w * h; ++i) {
      const float d = std::abs(static_cast<float>(field[i]) - 128.f) / perPixel;
      bits[static_cast<std::size_t>(i)] = static_cast<unsigned char>(
          std::lround(255.f * std::clamp(static_cast<float>(o) + 0.5f - d, 0.f, 1.f)));
    }
    stbtt_FreeSDF(field, nullptr);
    layMax(out, bits.data(), w, h, fx, fy);
  }

  static void layMax(GlyphMask& out, const unsigned char* bits, int w, int h, int left, int top) {
    for (int y = 0; y < h; ++y) {
      const int ty = top + y;
      if (ty < 0 || ty >= out.h) continue;
      for (int x = 0; x < w; ++x) {
        const int tx = left + x;
        if (tx < 0 || tx >= out.w) continue;
        std::uint8_t& d = out.a[static_cast<std::size_t>(ty) * static_cast<std::size_t>(out.w) +
                                static_cast<std::size_t>(tx)];
        d = std::max(d, bits[y * w + x]);
      }
    }
  }

  const FontData& data_;
  int px_ = 1;
  std::int64_t scale16_ = 0;
  int ascent_ = 0, height_ = 0, lineSkip_ = 0;
};

}  // namespace

std::unique_ptr<FontFace> openStbFace(const std::string& file, int px, std::string& error) {
  const FontData* data = fontData(file, error);
  if (!data) return nullptr;
  return std::make_unique<StbFace>(*data, px);
}

}  // namespace bride::art
