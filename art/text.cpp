// Labels for painted sprites, set in the game's bold face (found through
// fontconfig) with SDL2_ttf. The font is opened once, on first use, and kept;
// a lock keeps painters on several threads from resizing it under one another.
#include "art/text.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "art/fonts.h"

namespace bride::art {

namespace {

constexpr float kCapPerEm = 0.73f;  // DejaVu Sans Bold: capital height per point of size

struct FontCache {
  std::mutex lock;
  TTF_Font* font = nullptr;
  bool tried = false;
  std::string error;
};

FontCache& fontCache() {
  static FontCache cache;
  return cache;
}

// With the cache lock held.
TTF_Font* theFont(std::string& error) {
  FontCache& c = fontCache();
  if (!c.tried) {
    c.tried = true;
    // Our own hold on the library, never given back: the font stays open for
    // the life of the program, whoever else starts and stops SDL_ttf.
    if (TTF_Init() != 0) {
      c.error = std::string("labels cannot be drawn: ") + TTF_GetError();
    } else if (std::string path = fontFile(Face::Bold, c.error); path.empty()) {
      c.error = "labels cannot be drawn: " + c.error;
    } else {
      c.font = TTF_OpenFont(path.c_str(), 32);
      if (!c.font) c.error = "labels cannot be drawn: " + path + ": " + TTF_GetError();
    }
  }
  error = c.error;
  return c.font;
}

struct Mask {
  int w = 0, h = 0;
  std::vector<uint8_t> a;
};

bool renderMask(TTF_Font* font, const std::string& text, int outlinePx, Mask& out) {
  TTF_SetFontOutline(font, outlinePx);
  SDL_Surface* raw = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  TTF_SetFontOutline(font, 0);
  if (!raw) return false;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  if (!s) return false;
  SDL_LockSurface(s);
  out.w = s->w;
  out.h = s->h;
  out.a.resize(static_cast<size_t>(out.w) * static_cast<size_t>(out.h));
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) +
                                                        static_cast<size_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      out.a[static_cast<size_t>(y * out.w + x)] = static_cast<uint8_t>(row[x] >> 24);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

// Two box passes each way: close enough to a gaussian for a drop shadow.
Mask blurred(const Mask& m, int radius) {
  Mask out{m.w + 4 * radius, m.h + 4 * radius, {}};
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
  std::lock_guard<std::mutex> hold(fontCache().lock);
  std::string why;
  TTF_Font* font = theFont(why);
  if (!font) {
    if (error) *error = why;
    return false;
  }
  float s = canvas.scale();
  float wPx = area.width() * s, hPx = area.height() * s;
  int pt = std::max(1, static_cast<int>(std::lround(look.capHeight * hPx / kCapPerEm)));
  TTF_SetFontSize(font, pt);
  int tw = 0, th = 0;
  if (TTF_SizeUTF8(font, text.c_str(), &tw, &th) == 0 && static_cast<float>(tw) > wPx) {
    pt = std::max(1, static_cast<int>(static_cast<float>(pt) * wPx / static_cast<float>(tw)));
    TTF_SetFontSize(font, pt);
  }
  Mask glyphs;
  if (!renderMask(font, text, 0, glyphs)) {
    if (error) *error = std::string("label \"") + text + "\" cannot be drawn: " + TTF_GetError();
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
  int baseline = TTF_FontAscent(font);
  float cx = (area.center().x - canvas.origin().x) * s;
  float cy = (area.center().y - canvas.origin().y) * s;
  int x = static_cast<int>(std::lround(cx - static_cast<float>(ix0 + ix1 + 1) / 2));
  int y =
      static_cast<int>(std::lround(cy - static_cast<float>(iy0 + std::max(baseline, iy0 + 1)) / 2));

  float capPx = kCapPerEm * static_cast<float>(pt);
  const Mask* body = &glyphs;
  int bodyShift = 0;
  Mask outlined;
  int outlinePx =
      look.outline > 0 ? std::max(1, static_cast<int>(std::lround(look.outline * capPx))) : 0;
  if (outlinePx > 0 && renderMask(font, text, outlinePx, outlined)) {
    body = &outlined;
    bodyShift = outlinePx;
  }
  if (look.shadow) {
    int r = std::max(1, static_cast<int>(capPx * 0.06f));
    Mask soft = blurred(*body, r);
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
