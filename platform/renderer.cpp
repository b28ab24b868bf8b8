// Draws the scene tree and the ad placeholders through SDL's 2D renderer, and
// writes headless frames as PNG files.
#include "platform/renderer.h"

#include <SDL_ttf.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/sprite_art.h"

namespace bride {
namespace {

constexpr const char* kFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kBoldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
constexpr float kPi = 3.14159265358979f;
// A sprite is painted again only when the screen's pixel scale moves this far
// from the one it was painted at (a window resized a lot, not a little).
constexpr float kRepaintRatio = 1.3f;
// Painting is done on the CPU; beyond this a sprite is painted coarser and scaled.
constexpr int kMaxTextureSide = 4096;
// Labels and ready copies not drawn for this many frames give their textures back.
constexpr std::uint64_t kLabelKeepFrames = 120;
// Ready copies of sprites (see readyCopy) take at most this many pixels, four
// bytes each, and at most this long to make in one frame.
constexpr std::int64_t kMaxVariantPixels = 24 << 20;
constexpr double kBakeSecondsPerFrame = 0.004;

struct TextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;

// A texture of a painted surface, blended and smoothly scaled as every sprite is.
TexturePtr blendedTexture(SDL_Renderer* r, SDL_Surface* s) {
  TexturePtr t(SDL_CreateTextureFromSurface(r, s));
  if (t) {
    SDL_SetTextureBlendMode(t.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t.get(), SDL_ScaleModeLinear);
  }
  return t;
}
struct FontClose {
  void operator()(TTF_Font* f) const { TTF_CloseFont(f); }
};
using FontPtr = std::unique_ptr<TTF_Font, FontClose>;

Uint8 channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}
SDL_Color toSdl(Color c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// Small stable hash to scatter sparkles the same way on every frame.
float hash01(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  std::uint32_t h =
      a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

std::vector<SDL_Color> paletteColors(std::string_view name) {
  if (name == "gold") return {{255, 214, 102, 255}, {255, 236, 170, 255}, {255, 255, 235, 255}};
  if (name == "white") return {{255, 255, 255, 255}, {240, 244, 255, 255}};
  if (name == "blue") return {{150, 200, 255, 255}, {210, 232, 255, 255}, {255, 255, 255, 255}};
  if (name == "rainbow")
    return {{255, 120, 150, 255}, {255, 210, 110, 255}, {140, 220, 160, 255}, {140, 180, 255, 255}};
  return {{255, 150, 190, 255}, {255, 214, 102, 255}, {255, 255, 255, 255}};
}

bool opaqueSurface(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

// A soft four-pointed glint, white, for particle sparkles.
SurfacePtr makeSparkle(int n) {
  SurfacePtr s(SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!s) return s;
  for (int y = 0; y < n; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
    for (int x = 0; x < n; ++x) {
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float glow = std::max(0.f, 1 - r);
      glow = glow * glow * 0.8f;
      float ray = std::max(0.f, 1 - std::abs(dx) * 9) * std::max(0.f, 1 - std::abs(dy)) +
                  std::max(0.f, 1 - std::abs(dy) * 9) * std::max(0.f, 1 - std::abs(dx));
      float a = std::min(1.f, glow + ray * 0.9f);
      row[x] = (static_cast<Uint32>(std::lround(a * 255)) << 24) | 0xFFFFFFu;
    }
  }
  return s;
}

// The ads' unit: a density-independent pixel of a phone 360 units wide.
float adUnit(int w, int h) {
  return std::min(static_cast<float>(w), h * 9.f / 16.f) / 360.f;
}

}  // namespace

bool AdPlaceholders::covers(float x, float y) const {
  auto in = [x, y](const SDL_FRect& r) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
  };
  return fullScreen || (banner && in(bannerRect)) || (mrec && in(mrecRect));
}

bool AdPlaceholders::onClose(float x, float y) const {
  // The close control takes a little more than it shows: a fingertip is wide.
  float m = closeRect.w * 0.25f;
  return fullScreen && x >= closeRect.x - m && y >= closeRect.y - m &&
         x < closeRect.x + closeRect.w + m && y < closeRect.y + closeRect.h + m;
}

AdPlaceholders adPlaceholders(Engine& engine) {
  const SimulatedAds& ads = engine.ads();
  const int w = engine.device().width, h = engine.device().height;
  const float u = adUnit(w, h);
  AdPlaceholders p;
  p.banner = ads.bannerShown();
  p.mrec = ads.mrecShown();
  p.fullScreen = ads.interstitialShown() || ads.videoShowing();
  p.bannerRect = {0, 0, static_cast<float>(w), 50 * u};
  p.mrecRect = {(w - 300 * u) / 2, h - 258 * u, 300 * u, 250 * u};
  p.closeRect = {w - 52 * u, 12 * u, 40 * u, 40 * u};
  return p;
}

struct SceneRenderer::Impl {
  SDL_Renderer* r;
  bool ttf = false;

  struct Variant {
    TexturePtr tex;
    std::uint64_t used = 0;
    int requests = 0;
    std::int64_t pixels = 0;
    int w = 0, h = 0;
    float ox = 0, oy = 0;     // its top left, from the corner of the sprite's top left texel
    bool alphaBaked = false;  // else the alpha is applied when drawing
  };
  // A ready copy is known by how it is shown: the four numbers of its pixel
  // matrix and its crop, in 1/4096ths, and its tint.
  using VariantKey = std::array<int, 6>;
  struct Sprite {
    nlohmann::json desc;
    float ppu = 0;
    TexturePtr tex;
    int w = 0, h = 0;
    float width = 1, height = 1, pivotX = 0.5f, pivotY = 0.5f;
    bool opaque = false;
    SurfacePtr cpu;  // the painted pixels, kept on the software renderer for ready copies
    std::map<VariantKey, Variant> variants;
  };
  std::unordered_map<std::string, Sprite> sprites;
  std::int64_t variantPixels = 0;
  Uint64 bakeTicks = 0;  // spent making ready copies this frame
  const Uint64 bakeBudget = static_cast<Uint64>(static_cast<double>(SDL_GetPerformanceFrequency()) *
                                                kBakeSecondsPerFrame);
  bool software = false;

  struct Label {
    TexturePtr tex;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::string, Label> labels;
  std::map<int, FontPtr> fonts;  // pixel size * 2 + bold
  std::uint64_t frame = 0;

  TexturePtr sparkle;

  // The frame being drawn.
  SDL_Rect area{};
  int devW = 1, devH = 1;
  float ppu = 1;   // target pixels per world unit
  Affine2 screen;  // world to target pixels

  explicit Impl(SDL_Renderer* renderer) : r(renderer) {
    SDL_RendererInfo info;
    software = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    ttf = TTF_Init() == 0;  // counted: every renderer holds one reference
    if (SurfacePtr s = makeSparkle(48)) {
      sparkle = blendedTexture(r, s.get());
    }
  }
  ~Impl() {
    sprites.clear();
    labels.clear();
    sparkle.reset();
    fonts.clear();
    if (ttf) TTF_Quit();
  }

  // ---- resources ----

  Sprite* sprite(Engine& engine, const std::string& path) {
    const nlohmann::json* desc = engine.content().spriteDescriptor(path);
    if (!desc) return nullptr;
    auto it = sprites.find(path);
    if (it != sprites.end()) {
      Sprite& s = it->second;
      if (s.desc == *desc && ppu <= s.ppu * kRepaintRatio && ppu >= s.ppu / kRepaintRatio)
        return s.tex ? &s : nullptr;
      for (const auto& [size, v] : s.variants) variantPixels -= v.pixels;
    }
    Sprite s;
    s.desc = *desc;
    s.ppu = ppu;
    PaintedSprite painted = paintSprite(*desc, ppu);
    float side = std::max(painted.width, painted.height) * ppu;
    if (side > kMaxTextureSide) painted = paintSprite(*desc, ppu * kMaxTextureSide / side);
    s.width = painted.width;
    s.height = painted.height;
    s.pivotX = painted.pivotX;
    s.pivotY = painted.pivotY;
    if (painted.surface) {
      SurfacePtr argb(SDL_ConvertSurfaceFormat(painted.surface.get(), SDL_PIXELFORMAT_ARGB8888, 0));
      if (argb && opaqueSurface(argb.get())) {
        // Without an alpha channel a see-through copy of it is blended at one
        // alpha for all pixels, which the software renderer does six times faster.
        s.opaque = true;
        argb.reset(SDL_ConvertSurfaceFormat(argb.get(), SDL_PIXELFORMAT_RGB888, 0));
      }
      if (argb) {
        s.tex = blendedTexture(r, argb.get());
        s.w = argb->w;
        s.h = argb->h;
        if (software) s.cpu = std::move(argb);
      }
    }
    Sprite& slot = sprites[path] = std::move(s);
    return slot.tex ? &slot : nullptr;
  }

  TTF_Font* font(int px, bool bold) {
    if (!ttf) return nullptr;
    px = std::clamp(px, 4, 1024);
    auto& f = fonts[px * 2 + (bold ? 1 : 0)];
    if (!f) {
      f.reset(TTF_OpenFont(bold ? kBoldFontPath : kFontPath, px));
      if (f) TTF_SetFontWrappedAlign(f.get(), TTF_WRAPPED_ALIGN_CENTER);
    }
    return f.get();
  }

  // A label's texture, drawn at `px` pixels of glyph height in colour `c` (its
  // alpha is applied when drawing, so a fading label keeps its texture).
  const Label* label(const std::string& text, int px, SDL_Color c, bool bold) {
    std::string key = text;
    key += '\x1f';
    key += std::to_string(px);
    key += bold ? 'b' : 'r';
    key += static_cast<char>(c.r);
    key += static_cast<char>(c.g);
    key += static_cast<char>(c.b);
    auto it = labels.find(key);
    if (it != labels.end()) {
      it->second.used = frame;
      return it->second.tex ? &it->second : nullptr;
    }
    Label l;
    l.used = frame;
    if (TTF_Font* f = font(px, bold)) {
      SDL_Color ink{c.r, c.g, c.b, 255};
      SurfacePtr s(text.find('\n') == std::string::npos
                       ? TTF_RenderUTF8_Blended(f, text.c_str(), ink)
                       : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, 0));
      if (s) {
        l.tex = blendedTexture(r, s.get());
        l.w = s->w;
        l.h = s->h;
      }
    }
    Label& slot = labels[key] = std::move(l);
    return slot.tex ? &slot : nullptr;
  }

  void forgetOld() {
    if (frame % kLabelKeepFrames != 0) return;
    std::erase_if(labels,
                  [this](const auto& kv) { return frame - kv.second.used > kLabelKeepFrames; });
    for (auto& [path, s] : sprites)
      std::erase_if(s.variants, [this](const auto& kv) {
        if (frame - kv.second.used <= kLabelKeepFrames) return false;
        variantPixels -= kv.second.pixels;
        return true;
      });
  }

  // ---- drawing ----

  bool visible(const SDL_FRect& b) const {
    return b.x < area.x + area.w && b.y < area.y + area.h && b.x + b.w > area.x &&
           b.y + b.h > area.y;
  }

  // A texture to draw from: its size, whether every pixel is opaque, and (on
  // the software renderer) the sprite it came from, for ready-made copies.
  struct Source {
    SDL_Texture* tex;
    int w, h;
    bool opaque;
    Sprite* sprite = nullptr;
  };

  // The software renderer blends a plain copy about twice as fast as a tinted,
  // see-through or scaled one, and some eight times as fast as a turned one.
  // So a sprite shown the same way on two frames running is resampled once
  // into a copy drawn plainly: upright, at its size on the screen, cropped,
  // its colour (and unless it is opaque, its alpha) applied. `e1` and `e2` are
  // its edges in target pixels along the width of the part shown and along
  // the height.
  const Variant* readyCopy(Sprite& s, Vec3 e1, Vec3 e2, float crop, SDL_Color mod, bool upright) {
    if (!s.cpu) return nullptr;
    const float pw = crop * s.w, ph = static_cast<float>(s.h);
    float a = e1.x / pw, b = e1.y / pw, c = e2.x / ph, d = e2.y / ph;  // target px per texel
    // An upright opaque sprite needs no alpha channel: see-through, it is
    // blended at one alpha, as fast as a plain copy, so its alpha stays out.
    const bool keepsAlpha = !(upright && s.opaque);
    const Uint8 alpha = keepsAlpha ? mod.a : 255;
    auto q = [](float v) { return static_cast<int>(std::lround(v * 4096)); };
    const auto tint = static_cast<int>((Uint32{mod.r} << 24) | (Uint32{mod.g} << 16) |
                                       (Uint32{mod.b} << 8) | alpha);
    Variant& v = s.variants[{q(a), q(b), q(c), q(d), q(crop), tint}];
    v.used = frame;
    if (v.tex) return &v;
    // Copies are made within a few milliseconds a frame, so a screen full of
    // new sprites opens without a hitch; the rest wait for the next frames.
    if (++v.requests < 2 || bakeTicks > bakeBudget) return nullptr;
    const Uint64 bakeStart = SDL_GetPerformanceCounter();
    float minX, minY;
    int w, h;
    if (upright) {
      // Whole pixels, so the copy lands exactly on the grid.
      w = std::max(1, static_cast<int>(std::lround(std::abs(e1.x))));
      h = std::max(1, static_cast<int>(std::lround(std::abs(e2.y))));
      a = std::copysign(w / pw, a);
      d = std::copysign(h / ph, d);
      b = c = 0;
      minX = a < 0 ? -static_cast<float>(w) : 0;
      minY = d < 0 ? -static_cast<float>(h) : 0;
    } else {
      minX = std::min({0.f, e1.x, e2.x, e1.x + e2.x});
      minY = std::min({0.f, e1.y, e2.y, e1.y + e2.y});
      w = static_cast<int>(std::ceil(std::max({0.f, e1.x, e2.x, e1.x + e2.x}) - minX)) + 1;
      h = static_cast<int>(std::ceil(std::max({0.f, e1.y, e2.y, e1.y + e2.y}) - minY)) + 1;
    }
    const float det = a * d - b * c;
    if (std::abs(det) < 1e-6f || w > kMaxTextureSide || h > kMaxTextureSide ||
        variantPixels + std::int64_t{w} * h > kMaxVariantPixels)
      return nullptr;
    SurfacePtr out(SDL_CreateRGBSurfaceWithFormat(
        0, w, h, 32, keepsAlpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888));
    if (!out) return nullptr;
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;  // target px to texels
    const int partW = std::max(1, std::min(s.w, static_cast<int>(std::lround(pw))));
    const bool hasAlpha = s.cpu->format->Amask != 0;
    const float tr = mod.r / 255.f, tg = mod.g / 255.f, tb = mod.b / 255.f, ta = alpha / 255.f;
    auto texel = [&](int x, int y, float* acc, float wgt) {
      if (x < 0 || y < 0 || x >= partW || y >= s.h) return;
      Uint32 p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s.cpu->pixels) +
                                                 y * s.cpu->pitch)[x];
      // Premultiplied, so see-through texels do not darken the edges.
      const float al = (hasAlpha ? static_cast<float>(p >> 24) : 255.f) * wgt;
      acc[0] += ((p >> 16) & 0xFF) * al;
      acc[1] += ((p >> 8) & 0xFF) * al;
      acc[2] += (p & 0xFF) * al;
      acc[3] += al;
    };
    auto pack = [&](const float* acc, float samples) -> Uint32 {
      const float cover = acc[3] / samples;  // 0..255
      if (cover * ta < 0.5f) return keepsAlpha ? 0 : 0xFF000000u;
      auto ch = [&](float v, float k) {
        return static_cast<Uint32>(std::clamp(v / acc[3] * k, 0.f, 255.f) + 0.5f);
      };
      return (static_cast<Uint32>(std::min(255.f, cover * ta) + 0.5f) << 24) |
             (ch(acc[0], tr) << 16) | (ch(acc[1], tg) << 8) | ch(acc[2], tb);
    };
    if (upright && w == partW && h == s.h) {
      // Shown at the size it was painted (tinted, see-through or mirrored):
      // texel for pixel.
      for (int y = 0; y < h; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
        const int ty = d < 0 ? h - 1 - y : y;
        for (int x = 0; x < w; ++x) {
          float acc[4] = {0, 0, 0, 0};
          texel(a < 0 ? w - 1 - x : x, ty, acc, 1);
          row[x] = pack(acc, 1);
        }
      }
    } else {
      resample(out.get(), w, h, minX, minY, ia, ib, ic, id, texel, pack);
    }
    v.tex.reset(SDL_CreateTextureFromSurface(r, out.get()));
    bakeTicks += SDL_GetPerformanceCounter() - bakeStart;
    if (!v.tex) return nullptr;
    v.w = w;
    v.h = h;
    v.ox = minX;
    v.oy = minY;
    v.alphaBaked = keepsAlpha;
    v.pixels = std::int64_t{w} * h;
    variantPixels += v.pixels;
    return &v;
  }

  // Fills `out` from texels through the inverse pixel matrix [ia ic; ib id],
  // bilinear, with a few samples a pixel where the sprite is shrunk.
  template <class Texel, class Pack>
  static void resample(SDL_Surface* out, int w, int h, float minX, float minY, float ia, float ib,
                       float ic, float id, Texel&& texel, Pack&& pack) {
    const float reach = std::max(std::abs(ia) + std::abs(ic), std::abs(ib) + std::abs(id));
    const int n = std::clamp(static_cast<int>(std::ceil(reach)), 1, 4);
    for (int y = 0; y < h; ++y) {
      auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) + y * out->pitch);
      for (int x = 0; x < w; ++x) {
        float acc[4] = {0, 0, 0, 0};
        for (int sy = 0; sy < n; ++sy)
          for (int sx = 0; sx < n; ++sx) {
            const float px = minX + x + (sx + 0.5f) / n, py = minY + y + (sy + 0.5f) / n;
            const float u = ia * px + ic * py - 0.5f, t = ib * px + id * py - 0.5f;
            const int u0 = static_cast<int>(std::floor(u)), t0 = static_cast<int>(std::floor(t));
            const float fu = u - u0, ft = t - t0;
            texel(u0, t0, acc, (1 - fu) * (1 - ft));
            texel(u0 + 1, t0, acc, fu * (1 - ft));
            texel(u0, t0 + 1, acc, (1 - fu) * ft);
            texel(u0 + 1, t0 + 1, acc, fu * ft);
          }
        row[x] = pack(acc, static_cast<float>(n * n));
      }
    }
  }

  // Draws the part [0, crop] of `src` (as a fraction of its width) over the
  // rectangle x0..x1, y0..y1 (y up) of the space `m` maps to target pixels.
  // Returns false when nothing of it falls on the screen.
  bool quad(const Source& src, Affine2 m, float x0, float y0, float x1, float y1, float crop,
            SDL_Color mod, bool mirror) {
    if (mirror) m = m * Affine2{-1, 0, 0, 1, 0, 0};
    // Corners in target pixels: top left, top right, bottom right, bottom left.
    const Vec3 p[4] = {m.apply({x0, y1, 0}), m.apply({x1, y1, 0}), m.apply({x1, y0, 0}),
                       m.apply({x0, y0, 0})};
    float minX = p[0].x, maxX = p[0].x, minY = p[0].y, maxY = p[0].y;
    for (const Vec3& q : p) {
      minX = std::min(minX, q.x);
      maxX = std::max(maxX, q.x);
      minY = std::min(minY, q.y);
      maxY = std::max(maxY, q.y);
    }
    if (maxX - minX < 0.01f || maxY - minY < 0.01f ||
        !visible({minX, minY, maxX - minX, maxY - minY}))
      return false;
    const Vec3 e1 = p[1] - p[0], e2 = p[3] - p[0];  // along the texture's width and height
    const float l1 = std::sqrt(e1.x * e1.x + e1.y * e1.y),
                l2 = std::sqrt(e2.x * e2.x + e2.y * e2.y);
    const bool upright = std::abs(e1.y) < 1e-3f * l1 && std::abs(e2.x) < 1e-3f * l2;
    SDL_Rect part{0, 0, std::max(1, static_cast<int>(std::lround(crop * src.w))), src.h};
    const bool asPainted = upright && e1.x > 0 && e2.y > 0 && std::abs(l1 - part.w) < 0.75f &&
                           std::abs(l2 - part.h) < 0.75f;
    const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && (mod.a == 255 || src.opaque);
    if (src.sprite && !(asPainted && plain))
      if (const Variant* v = readyCopy(*src.sprite, e1, e2, crop, mod, upright)) {
        SDL_Texture* tex = v->tex.get();
        const Uint8 alpha = v->alphaBaked ? 255 : mod.a;
        SDL_SetTextureBlendMode(
            tex, !v->alphaBaked && alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
        SDL_SetTextureColorMod(tex, 255, 255, 255);
        SDL_SetTextureAlphaMod(tex, alpha);
        SDL_FRect dst{std::round(p[0].x + v->ox), std::round(p[0].y + v->oy),
                      static_cast<float>(v->w), static_cast<float>(v->h)};
        SDL_RenderCopyF(r, tex, nullptr, &dst);
        return true;
      }
    SDL_Texture* tex = src.tex;
    // An opaque sprite at full alpha is copied without blending at all.
    SDL_SetTextureBlendMode(tex,
                            src.opaque && mod.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    if (std::abs(e1.x * e2.x + e1.y * e2.y) <= 1e-3f * l1 * l2) {
      // A rectangle, perhaps turned or mirrored: a copy, which SDL does far
      // faster than triangles. Mirrored, the texture's left edge is on the
      // right of the rectangle, whose top left is then the second corner.
      const bool flipped = e1.x * e2.y - e1.y * e2.x < 0;
      const Vec3 dir = flipped ? e1 * -1 : e1;
      double angle = std::atan2(dir.y, dir.x) * 180 / kPi;
      int flip = flipped ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE;
      // Upside down is both mirrors, which is cheaper than a turn.
      if (std::abs(std::abs(angle) - 180) < 0.01) {
        angle = 0;
        flip ^= SDL_FLIP_HORIZONTAL | SDL_FLIP_VERTICAL;
      }
      if (std::abs(angle) < 0.01) angle = 0;
      const Vec3 c = (p[0] + p[2]) * 0.5f;
      SDL_FRect dst{c.x - l1 / 2, c.y - l2 / 2, l1, l2};
      if (angle == 0) {
        // Drawn at the size it was painted: whole pixels, so the copy is exact.
        if (std::abs(dst.w - part.w) < 0.75f) dst.w = static_cast<float>(part.w);
        if (std::abs(dst.h - part.h) < 0.75f) dst.h = static_cast<float>(part.h);
        dst.x = std::round(c.x - dst.w / 2);
        dst.y = std::round(c.y - dst.h / 2);
      }
      SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(tex, mod.a);
      if (angle == 0 && flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r, tex, &part, &dst);
      else
        SDL_RenderCopyExF(r, tex, &part, &dst, angle, nullptr, static_cast<SDL_RendererFlip>(flip));
      return true;
    }
    // Sheared (a turned child of a parent scaled unevenly): two triangles.
    SDL_Vertex v[4];
    const float us[4] = {0, crop, crop, 0}, vs[4] = {0, 0, 1, 1};
    for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, mod, {us[i], vs[i]}};
    static const int kIndices[6] = {0, 1, 2, 0, 2, 3};
    SDL_SetTextureColorMod(tex, 255, 255, 255);
    SDL_SetTextureAlphaMod(tex, 255);
    SDL_RenderGeometry(r, tex, v, 4, kIndices, 6);
    return true;
  }

  Affine2 worldToTarget(const GameObject& o) const { return screen * o.worldMatrix(); }

  bool drawSprite(Engine& engine, const GameObject& o, const std::string& path, Color color,
                  bool mirror, float fill) {
    if (path.empty() || color.a <= 0 || fill <= 0) return false;
    Sprite* s = sprite(engine, path);
    if (!s) return false;
    fill = std::min(fill, 1.f);
    float x0 = -s->pivotX * s->width, y0 = -s->pivotY * s->height;
    float x1 = x0 + s->width * fill, y1 = y0 + s->height;
    return quad({s->tex.get(), s->w, s->h, s->opaque, s}, worldToTarget(o), x0, y0, x1, y1, fill,
                toSdl(color), mirror);
  }

  bool drawText(const GameObject& o, const Text& t) {
    if (t.text.empty() || t.color.a <= 0 || t.size <= 0) return false;
    int px = static_cast<int>(std::lround(t.size * ppu));
    if (px < 2) return false;
    SDL_Color c = toSdl(t.color);
    const Label* l = label(t.text, px, c, false);
    if (!l) return false;
    // A pixel of the label is a pixel of the screen, so the copy is exact.
    float hw = l->w / ppu / 2, hh = l->h / ppu / 2;
    // The ink is in the texture already; only the alpha is applied.
    return quad({l->tex.get(), l->w, l->h, false}, worldToTarget(o), -hw, -hh, hw, hh, 1,
                {255, 255, 255, c.a}, false);
  }

  bool drawParticles(Engine& engine, const GameObject& o, const ParticleEffect& p) {
    if (!sparkle) return false;
    // The area sparkles appear over: the shape object's sprite, else a small
    // square around the effect.
    const GameObject* shape = &o;
    float x0 = -0.75f, y0 = -0.75f, x1 = 0.75f, y1 = 0.75f;
    if (GameObject* from = p.shapeFrom.get()) {
      std::string path;
      if (auto* sr = from->get<SpriteRenderer>()) path = sr->sprite;
      if (auto* im = from->get<Image>(); im && path.empty()) path = im->sprite;
      if (const Sprite* s = path.empty() ? nullptr : sprite(engine, path)) {
        shape = from;
        x0 = -s->pivotX * s->width;
        y0 = -s->pivotY * s->height;
        x1 = x0 + s->width;
        y1 = y0 + s->height;
      }
    }
    const Affine2 m = worldToTarget(*shape);
    const float scale = std::sqrt(std::abs(m.a * m.d - m.b * m.c));  // target px per local unit
    const float areaUnits = std::abs((x1 - x0) * (y1 - y0));
    const int count = std::clamp(static_cast<int>(areaUnits * 10), 8, 48);
    const auto colors = paletteColors(p.palette);
    const std::uint32_t seed = o.id().index * 131u + o.id().gen;
    const double t = engine.time();
    bool any = false;
    for (int i = 0; i < count; ++i) {
      const auto ui = static_cast<std::uint32_t>(i);
      float period = 0.7f + 0.8f * hash01(seed, ui, 1);
      double phased = t / period + hash01(seed, ui, 2);
      auto cycle = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(phased)));
      float life = static_cast<float>(phased - std::floor(phased));
      float lx = x0 + (x1 - x0) * hash01(seed, ui, cycle * 4 + 3);
      float ly = y0 + (y1 - y0) * hash01(seed, ui, cycle * 4 + 4) + life * 0.25f;
      float glow = std::sin(kPi * life);
      float size = (0.12f + 0.16f * hash01(seed, ui, cycle * 4 + 5)) * (0.4f + 0.6f * glow) * scale;
      Vec3 c = m.apply({lx, ly, 0});
      SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
      if (size < 1 || !visible(dst)) continue;
      SDL_Color col =
          colors[static_cast<std::size_t>(hash01(seed, ui, cycle * 4 + 6) * colors.size()) %
                 colors.size()];
      SDL_SetTextureColorMod(sparkle.get(), col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(sparkle.get(), channel(glow * glow));
      SDL_RenderCopyF(r, sparkle.get(), nullptr, &dst);
      any = true;
    }
    return any;
  }

  // ---- the ad placeholders, in device pixels ----

  SDL_FRect toTarget(const SDL_FRect& d) const {
    float sx = static_cast<float>(area.w) / devW, sy = static_cast<float>(area.h) / devH;
    return {area.x + d.x * sx, area.y + d.y * sy, d.w * sx, d.h * sy};
  }

  void fill(const SDL_FRect& rect, SDL_Color c) {
    SDL_SetRenderDrawBlendMode(r, c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(r, c.r, c.g, c.b, c.a);
    SDL_RenderFillRectF(r, &rect);
  }

  void outline(const SDL_FRect& rect, SDL_Color c, float t) {
    fill({rect.x, rect.y, rect.w, t}, c);
    fill({rect.x, rect.y + rect.h - t, rect.w, t}, c);
    fill({rect.x, rect.y, t, rect.h}, c);
    fill({rect.x + rect.w - t, rect.y, t, rect.h}, c);
  }

  // Centred (or left-aligned at x) text in target pixels.
  void text(const std::string& s, float px, SDL_Color c, float x, float y, bool bold,
            bool centred = true) {
    const Label* l = label(s, std::max(4, static_cast<int>(std::lround(px))), c, bold);
    if (!l) return;
    SDL_FRect dst{centred ? std::round(x - l->w / 2.f) : std::round(x), std::round(y - l->h / 2.f),
                  static_cast<float>(l->w), static_cast<float>(l->h)};
    SDL_SetTextureColorMod(l->tex.get(), 255, 255, 255);
    SDL_SetTextureAlphaMod(l->tex.get(), c.a);
    SDL_SetTextureBlendMode(l->tex.get(), SDL_BLENDMODE_BLEND);
    SDL_RenderCopyF(r, l->tex.get(), nullptr, &dst);
  }

  void closeControl(const SDL_FRect& d) {
    SDL_FRect c = toTarget(d);
    fill(c, {255, 255, 255, 235});
    outline(c, {120, 124, 140, 255}, std::max(1.f, c.w / 20));
    text("X", c.h * 0.6f, {40, 42, 54, 255}, c.x + c.w / 2, c.y + c.h / 2, true);
  }

  void ads(Engine& engine, double videoSeconds) {
    const AdPlaceholders p = adPlaceholders(engine);
    const SimulatedAds& a = engine.ads();
    const SDL_Color plate{232, 236, 243, 255}, edge{150, 156, 172, 255}, ink{70, 76, 92, 255};
    if (p.banner) {
      SDL_FRect b = toTarget(p.bannerRect);
      fill(b, plate);
      fill({b.x, b.y + b.h - std::max(1.f, b.h / 30), b.w, std::max(1.f, b.h / 30)}, edge);
      text("Ad banner", b.h * 0.36f, ink, b.x + b.w / 2, b.y + b.h / 2, true);
    }
    if (p.mrec) {
      SDL_FRect m = toTarget(p.mrecRect);
      fill(m, plate);
      outline(m, edge, std::max(1.f, m.w / 150));
      text("Ad 300x250", m.h * 0.12f, ink, m.x + m.w / 2, m.y + m.h / 2, true);
    }
    if (a.interstitialShown() || a.videoShowing()) {
      SDL_FRect all = toTarget({0, 0, static_cast<float>(devW), static_cast<float>(devH)});
      const float u = toTarget(p.closeRect).w / 40;
      fill(all, {28, 30, 40, 255});
      SDL_FRect card{all.x + 24 * u, all.y + all.h * 0.3f, all.w - 48 * u, all.h * 0.4f};
      fill(card, {52, 56, 72, 255});
      outline(card, {96, 102, 124, 255}, std::max(1.f, u));
      const float cx = card.x + card.w / 2, cy = card.y + card.h / 2;
      if (a.videoShowing()) {
        text("Rewarded video", 26 * u, {255, 255, 255, 255}, cx, cy - 18 * u, true);
        if (videoSeconds >= 0) {
          int left = static_cast<int>(std::ceil(videoSeconds));
          text("Reward in " + std::to_string(left) + " s", 16 * u, {210, 214, 230, 255}, cx,
               cy + 22 * u, false);
        }
      } else {
        text("Advertisement", 26 * u, {255, 255, 255, 255}, cx, cy, true);
      }
      closeControl(p.closeRect);
    }
  }
};

SceneRenderer::SceneRenderer(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>(renderer)) {}
SceneRenderer::~SceneRenderer() = default;

void SceneRenderer::draw(Engine& engine, const SDL_Rect* area) {
  Impl& m = *impl_;
  ++m.frame;
  stats_ = {};
  SDL_Renderer* r = m.r;
  if (area) {
    m.area = *area;
  } else {
    m.area = {0, 0, 0, 0};
    if (SDL_Texture* target = SDL_GetRenderTarget(r))
      SDL_QueryTexture(target, nullptr, nullptr, &m.area.w, &m.area.h);
    else
      SDL_GetRendererOutputSize(r, &m.area.w, &m.area.h);
  }
  if (m.area.w <= 0 || m.area.h <= 0) return;
  m.devW = std::max(1, engine.device().width);
  m.devH = std::max(1, engine.device().height);
  const float hh = engine.camera().halfHeight;
  const float sx = static_cast<float>(m.area.w) / m.devW,
              sy = static_cast<float>(m.area.h) / m.devH;
  const float k = m.devH / (2 * hh);  // device pixels per world unit
  m.ppu = k * std::max(sx, sy);
  m.screen = {k * sx, 0, 0, -k * sy, m.area.x + m.area.w / 2.f, m.area.y + m.area.h / 2.f};

  m.bakeTicks = 0;
  SDL_RenderSetClipRect(r, &m.area);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, kSceneBackground.r, kSceneBackground.g, kSceneBackground.b, 255);
  SDL_RenderFillRect(r, &m.area);

  // What is drawn, in tree order; sorted by order below, ties keeping tree order.
  struct Item {
    int order;
    const GameObject* obj;
    const Component* c;
  };
  std::vector<Item> items;
  std::vector<const GameObject*> stack(engine.objects().roots().rbegin(),
                                       engine.objects().roots().rend());
  while (!stack.empty()) {
    const GameObject* o = stack.back();
    stack.pop_back();
    if (!o->activeInHierarchy() || o->destroyed()) continue;
    const MeshRenderer* mesh = o->get<MeshRenderer>();
    const bool meshShown = !mesh || mesh->enabled();
    for (const auto& c : o->components()) {
      if (c->destroyed() || !c->enabled()) continue;
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()))
        items.push_back({s->order, o, s});
      else if (auto* i = dynamic_cast<const Image*>(c.get()))
        items.push_back({i->order, o, i});
      else if (auto* t = dynamic_cast<const Text*>(c.get()); t && meshShown)
        items.push_back({t->order, o, t});
      else if (auto* p = dynamic_cast<const ParticleEffect*>(c.get());
               p && meshShown && p->playing())
        items.push_back({p->order, o, p});
    }
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return a.order < b.order; });

  for (const Item& it : items) {
    bool drawn = false;
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.c))
      drawn = m.drawSprite(engine, *it.obj, s->sprite, s->color, s->flipX, 1);
    else if (auto* i = dynamic_cast<const Image*>(it.c))
      drawn = m.drawSprite(engine, *it.obj, i->sprite, i->color, false, i->fill);
    else if (auto* t = dynamic_cast<const Text*>(it.c))
      drawn = m.drawText(*it.obj, *t);
    else if (auto* p = dynamic_cast<const ParticleEffect*>(it.c))
      drawn = m.drawParticles(engine, *it.obj, *p);
    if (drawn) ++stats_.objectsDrawn;
  }

  m.ads(engine, videoSeconds_);
  m.forgetOld();
  SDL_RenderSetClipRect(r, nullptr);
}

void SceneRenderer::drawOverlay(const std::string& text) {
  Impl& m = *impl_;
  if (m.area.w <= 0) return;
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    std::size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos) break;
    at = nl + 1;
  }
  const float px = std::max(12.f, m.area.h / 60.f);
  const float lineH = px * 1.3f, pad = px * 0.5f;
  float width = 0;
  for (const auto& l : lines)
    if (const Impl::Label* lab =
            m.label(l, static_cast<int>(std::lround(px)), {255, 255, 255, 255}, true))
      width = std::max(width, static_cast<float>(lab->w));
  SDL_RenderSetClipRect(m.r, &m.area);
  m.fill({m.area.x + pad, m.area.y + pad, width + 2 * pad, lineH * lines.size() + pad},
         {0, 0, 0, 170});
  for (std::size_t i = 0; i < lines.size(); ++i)
    m.text(lines[i], px, {255, 255, 255, 255}, m.area.x + 2 * pad,
           m.area.y + pad + pad / 2 + lineH * (i + 0.5f), true, false);
  SDL_RenderSetClipRect(m.r, nullptr);
}

bool renderToSurface(Engine& engine, SDL_Surface* surface, std::string& error, RenderStats* stats) {
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(surface);
  if (!r) {
    error = std::string("cannot draw into a surface: ") + SDL_GetError();
    return false;
  }
  {
    SceneRenderer scene(r);
    scene.draw(engine);
    SDL_RenderPresent(r);
    if (stats) *stats = scene.stats();
  }
  SDL_DestroyRenderer(r);
  return true;
}

namespace {

// The headless screen: kept between screenshots so the painted sprites and
// label textures are made once, not for every frame written.
struct Headless {
  SurfacePtr surface;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<SceneRenderer> scene;
  ~Headless() {
    scene.reset();
    if (renderer) SDL_DestroyRenderer(renderer);
  }
};

std::unique_ptr<Headless>& headless() {
  static std::unique_ptr<Headless> h;
  return h;
}

// Screenshots favour speed over size: the "up" filter, which turns the smooth
// gradients and flat plates of a game screen into runs of zeros, and the
// fastest deflate, run on several bands of rows at once. Each band is a raw
// deflate stream ended on a byte boundary (a sync flush), so the bands joined
// are one zlib stream; the checksums of the bands combine into its own.
bool savePng(SDL_Surface* s, const std::string& path, std::string& error) {
  const int w = s->w, h = s->h;
  const std::size_t stride = 1 + static_cast<std::size_t>(w) * 3;
  std::vector<unsigned char> raw(stride * static_cast<std::size_t>(h));
  auto filterRows = [&](int y0, int y1) {
    for (int y = y0; y < y1; ++y) {
      const auto* px =
          reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
      const auto* above = y > 0 ? reinterpret_cast<const Uint32*>(
                                      static_cast<const Uint8*>(s->pixels) + (y - 1) * s->pitch)
                                : nullptr;
      unsigned char* out = &raw[stride * static_cast<std::size_t>(y)];
      *out++ = 2;  // up
      if (s->format->format == SDL_PIXELFORMAT_ARGB8888) {
        for (int x = 0; x < w; ++x) {
          const Uint32 p = px[x], u = above ? above[x] : 0;
          *out++ = static_cast<unsigned char>((p >> 16) - (u >> 16));
          *out++ = static_cast<unsigned char>((p >> 8) - (u >> 8));
          *out++ = static_cast<unsigned char>(p - u);
        }
        continue;
      }
      for (int x = 0; x < w; ++x) {
        Uint8 r, g, b;
        SDL_GetRGB(px[x], s->format, &r, &g, &b);
        Uint8 ur = 0, ug = 0, ub = 0;
        if (above) SDL_GetRGB(above[x], s->format, &ur, &ug, &ub);
        *out++ = static_cast<unsigned char>(r - ur);
        *out++ = static_cast<unsigned char>(g - ug);
        *out++ = static_cast<unsigned char>(b - ub);
      }
    }
  };
  const int bands = std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 8);
  struct Band {
    std::vector<unsigned char> out;
    uLong adler = 1;
    std::size_t length = 0;
    bool ok = false;
  };
  std::vector<Band> parts(static_cast<std::size_t>(bands));
  auto work = [&](int i) {
    const int y0 = h * i / bands, y1 = h * (i + 1) / bands;
    filterRows(y0, y1);
    Band& b = parts[static_cast<std::size_t>(i)];
    const unsigned char* in = &raw[stride * static_cast<std::size_t>(y0)];
    b.length = stride * static_cast<std::size_t>(y1 - y0);
    b.adler = adler32(1, in, static_cast<uInt>(b.length));
    z_stream z{};
    if (deflateInit2(&z, 1, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    b.out.resize(deflateBound(&z, b.length) + 16);
    z.next_in = const_cast<unsigned char*>(in);
    z.avail_in = static_cast<uInt>(b.length);
    z.next_out = b.out.data();
    z.avail_out = static_cast<uInt>(b.out.size());
    int rc = deflate(&z, i + 1 == bands ? Z_FINISH : Z_SYNC_FLUSH);
    b.ok = (i + 1 == bands ? rc == Z_STREAM_END : rc == Z_OK) && z.avail_in == 0;
    b.out.resize(z.total_out);
    deflateEnd(&z);
  };
  {
    std::vector<std::thread> threads;
    for (int i = 1; i < bands; ++i) threads.emplace_back(work, i);
    work(0);
    for (auto& t : threads) t.join();
  }
  std::vector<unsigned char> idat = {0x78, 0x01};  // zlib header: deflate, fastest
  uLong adler = 1;
  for (const Band& b : parts) {
    if (!b.ok) {
      error = "cannot encode " + path;
      return false;
    }
    idat.insert(idat.end(), b.out.begin(), b.out.end());
    adler = adler32_combine(adler, b.adler, static_cast<z_off_t>(b.length));
  }
  for (int shift = 24; shift >= 0; shift -= 8)
    idat.push_back(static_cast<unsigned char>(adler >> shift));

  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) {
    error = "cannot write " + path;
    return false;
  }
  auto be32 = [](std::uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
  };
  bool ok = true;
  auto chunk = [&](const char* type, const unsigned char* data, std::size_t n) {
    unsigned char head[8];
    be32(static_cast<std::uint32_t>(n), head);
    std::memcpy(head + 4, type, 4);
    uLong crc = crc32(0, head + 4, 4);
    if (n) crc = crc32(crc, data, static_cast<uInt>(n));
    unsigned char tail[4];
    be32(static_cast<std::uint32_t>(crc), tail);
    ok = ok && std::fwrite(head, 1, 8, f) == 8 && (n == 0 || std::fwrite(data, 1, n, f) == n) &&
         std::fwrite(tail, 1, 4, f) == 4;
  };
  static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  ok = std::fwrite(kSignature, 1, 8, f) == 8;
  unsigned char ihdr[13];
  be32(static_cast<std::uint32_t>(w), ihdr);
  be32(static_cast<std::uint32_t>(h), ihdr + 4);
  ihdr[8] = 8;   // bits per channel
  ihdr[9] = 2;   // RGB
  ihdr[10] = 0;  // deflate
  ihdr[11] = 0;  // adaptive filters
  ihdr[12] = 0;  // not interlaced
  chunk("IHDR", ihdr, sizeof ihdr);
  chunk("IDAT", idat.data(), idat.size());
  chunk("IEND", nullptr, 0);
  if (std::fclose(f) != 0 || !ok) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

}  // namespace

bool writeScreenshot(Engine& engine, const std::string& path, std::string& error) {
  const int w = engine.device().width, h = engine.device().height;
  auto& ctx = headless();
  if (!ctx || ctx->surface->w != w || ctx->surface->h != h) {
    ctx.reset();
    auto fresh = std::make_unique<Headless>();
    fresh->surface.reset(SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!fresh->surface) {
      error = std::string("screenshot: cannot make a frame: ") + SDL_GetError();
      return false;
    }
    fresh->renderer = SDL_CreateSoftwareRenderer(fresh->surface.get());
    if (!fresh->renderer) {
      error = std::string("screenshot: cannot draw into a frame: ") + SDL_GetError();
      return false;
    }
    fresh->scene = std::make_unique<SceneRenderer>(fresh->renderer);
    ctx = std::move(fresh);
  }
  ctx->scene->draw(engine);
  SDL_RenderPresent(ctx->renderer);
  if (!savePng(ctx->surface.get(), path, error)) {
    error = "screenshot: " + error;
    return false;
  }
  return true;
}

}  // namespace bride
