// Labels for painted sprites, set in the game's bold face through FontFace
// (art/glyphs.h). The face is opened once, on first use, and kept; a lock
// keeps painters on several threads from resizing it under one another.
#include "art/text.h"

#include <algorithm>
#include <cmath>
#include <mutex>

#include "art/glyphs.h"

namespace bride::art {

namespace {

constexpr float kCapPerEm = 0.73f;  // DejaVu Sans Bold: capital height per point of size

struct FaceCache {
  std::mutex lock;
  std::unique_ptr<FontFace> face;
  bool tried = false;
  std::string error;
};

FaceCache& faceCache() {
  static FaceCache cache;
  return cache;
}

// With the cache lock held.
FontFace* theFace(std::string& error) {
  FaceCache& c = faceCache();
  if (!c.tried) {
    c.tried = true;
    std::string why;
    c.face = FontFace::open(Face::Bold, 32, why);
    if (!c.face) c.error = "labels cannot be drawn: " + why;
  }
  error = c.error;
  return c.face.get();
}

// Two box passes each way: close enough to a gaussian for a drop shadow.
GlyphMask blurred(const GlyphMask& m, int radius) {
  GlyphMask out{m.w + 4 * radius, m.h + 4 * radius, {}};
  std::vector<float> buf(static_cast<size_t>(out.w) * static_cast<size_t>(out.h), 0.0f);
  for (int y = 0; y < m.h; ++y)
    for (int x = 0; x < m.w; ++x)
      buf[static_cast<size_t>((y + 2 * radius) * out.w + x + 2 * radius)] =
          m.a[static_cast<size_t>(y * m.w + x)];
  std::vector<float> tmp(buf.size());
  auto pass = [&](bool horizontal) {
    int n = horizontal ? out.w : out.h, lines = horizontal ? out.h : out.w;
    for (int l = 0; l < lines; ++l) {
      auto at = [&](int i) -> size_t {
        return horizontal ? static_cast<size_t>(l * out.w + i) : static_cast<size_t>(i * out.w + l);
      };
      for (int i = 0; i < n; ++i) {
        float sum = 0;
        for (int k = -radius; k <= radius; ++k) {
          int j = std::clamp(i + k, 0, n - 1);
          sum += buf[at(j)];
        }
        tmp[at(i)] = sum / static_cast<float>(2 * radius + 1);
      }
    }
    buf.swap(tmp);
  };
  for (int i = 0; i < 2; ++i) {
    pass(true);
    pass(false);
  }
  out.a.resize(buf.size());
  for (size_t i = 0; i < buf.size(); ++i)
    out.a[i] = static_cast<uint8_t>(std::clamp(buf[i], 0.0f, 255.0f));
  return out;
}

}  // namespace

bool drawLabel(Canvas& canvas, const std::string& text, Box area, const LabelLook& look,
               std::string* error) {
  if (text.empty() || area.empty()) return true;
  std::lock_guard<std::mutex> hold(faceCache().lock);
  std::string why;
  FontFace* face = theFace(why);
  if (!face) {
    if (error) *error = why;
    return false;
  }
  float s = canvas.scale();
  float wPx = area.width() * s, hPx = area.height() * s;
  int pt = std::max(1, static_cast<int>(std::lround(look.capHeight * hPx / kCapPerEm)));
  face->setSize(pt);
  // Shrunk to fit its widest line.
  int tw = 0;
  for (const std::string& line : textLines(text)) {
    int w = 0;
    if (face->width(line, w)) tw = std::max(tw, w);
  }
  if (static_cast<float>(tw) > wPx) {
    pt = std::max(1, static_cast<int>(static_cast<float>(pt) * wPx / static_cast<float>(tw)));
    face->setSize(pt);
  }
  GlyphMask glyphs;
  if (!face->render(text, 0, glyphs, why)) {
    if (error) *error = std::string("label \"") + text + "\" cannot be drawn: " + why;
    return false;
  }
  // Centre the inked letters, from their top to the baseline, so digits and
  // capitals sit in the middle whatever the font's spacing above and below.
  int ix0 = glyphs.w, ix1 = -1, iy0 = glyphs.h;
  for (int y = 0; y < glyphs.h; ++y)
    for (int x = 0; x < glyphs.w; ++x)
      if (glyphs.a[static_cast<size_t>(y * glyphs.w + x)] > 8) {
        ix0 = std::min(ix0, x);
        ix1 = std::max(ix1, x);
        iy0 = std::min(iy0, y);
      }
  if (ix1 < 0) return true;
  int baseline = face->ascent();
  float cx = (area.center().x - canvas.origin().x) * s;
  float cy = (area.center().y - canvas.origin().y) * s;
  int x = static_cast<int>(std::lround(cx - static_cast<float>(ix0 + ix1 + 1) / 2));
  int y =
      static_cast<int>(std::lround(cy - static_cast<float>(iy0 + std::max(baseline, iy0 + 1)) / 2));

  float capPx = kCapPerEm * static_cast<float>(pt);
  const GlyphMask* body = &glyphs;
  int bodyShift = 0;
  GlyphMask outlined;
  int outlinePx =
      look.outline > 0 ? std::max(1, static_cast<int>(std::lround(look.outline * capPx))) : 0;
  if (outlinePx > 0 && face->render(text, outlinePx, outlined, why)) {
    body = &outlined;
    bodyShift = outlinePx;
  }
  if (look.shadow) {
    int r = std::max(1, static_cast<int>(capPx * 0.06f));
    GlyphMask soft = blurred(*body, r);
    int drop = std::max(1, static_cast<int>(std::lround(capPx * 0.09f)));
    canvas.mask(soft.a, soft.w, soft.h, x - bodyShift - 2 * r, y - bodyShift - 2 * r + drop,
                Rgba{0.16f, 0.05f, 0.1f, 0.38f * look.color.a});
  }
  if (body == &outlined)
    canvas.mask(outlined.a, outlined.w, outlined.h, x - outlinePx, y - outlinePx,
                look.outlineColor);
  canvas.mask(glyphs.a, glyphs.w, glyphs.h, x, y, look.color);
  return true;
}

}  // namespace bride::art
