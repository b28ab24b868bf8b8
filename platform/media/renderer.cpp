// Draws the scene tree and the ad placeholders with the compositor into one
// frame handed to SDL's renderer, and draws headless frames for screenshots.
#include "platform/media/renderer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

#include "art/fonts.h"
#include "art/sprite_art.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/media/compositor.h"
#include "platform/media/draw_list.h"
#include "platform/media/sparkles.h"

namespace bride {
namespace {

constexpr float kPi = 3.14159265358979f;
// A sprite is painted again only when the screen's pixel scale moves this far
// from the one it was painted at (a window resized a lot, not a little).
constexpr float kRepaintRatio = 1.3f;
// Painting is done on the CPU; beyond this a sprite is painted coarser and
// scaled, and no ready copy is made.
constexpr int kMaxTextureSide = 4096;
// Labels and ready copies not drawn for this many frames give their pixels back.
constexpr std::uint64_t kLabelKeepFrames = 120;
// Ready copies of sprites (see readyCopy) take at most this many pixels, four
// bytes each.
constexpr std::int64_t kMaxVariantPixels = 24 << 20;

struct TextureFree {
  void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
};
using TexturePtr = std::unique_ptr<SDL_Texture, TextureFree>;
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

}  // namespace

struct SceneRenderer::Impl {
  SDL_Renderer* r;
  bool ttf = false;
  Compositor comp;
  // The frame as it goes to the renderer: one upload a frame.
  TexturePtr frameTex;
  int frameW = 0, frameH = 0;

  // A ready copy of a picture, resampled to how it is shown.
  struct Variant {
    Pixmap img;
    std::uint64_t used = 0;
    int requests = 0;
    bool made = false;
  };
  // A ready copy is known by how it is shown: the four numbers of its pixel
  // matrix and its crop, in 1/4096ths, and its tint.
  using VariantKey = std::array<int, 6>;
  // A painted picture and the copies made of it at the sizes and turns it is
  // shown at.
  struct Picture {
    Pixmap img;
    std::map<VariantKey, Variant> variants;
  };
  struct Sprite {
    nlohmann::json desc;
    float ppu = 0;
    Picture pic;
    float width = 1, height = 1, pivotX = 0.5f, pivotY = 0.5f;
  };
  std::unordered_map<std::string, Sprite> sprites;
  std::int64_t variantPixels = 0;

  struct Label {
    Picture pic;
    int w = 0, h = 0;
    std::uint64_t used = 0;
  };
  std::unordered_map<std::string, Label> labels;
  std::map<int, FontPtr> fonts;  // pixel size * 2 + bold
  bool fontWarned = false;
  std::uint64_t frame = 0;

  Picture sparkle;

  // Copies to make before this frame is drawn.
  struct Bake {
    const Pixmap* src;
    Warp warp;
    Tint tint;
    Pixmap* out;
  };
  std::vector<Bake> bakes;

  // The frame being drawn. Drawing is in the frame's own pixels: `area` is
  // where the frame goes on the renderer's target.
  SDL_Rect area{};
  int devW = 1, devH = 1;
  float ppu = 1;   // frame pixels per world unit
  Affine2 screen;  // world to frame pixels
  DrawList list;   // kept between frames for its storage

  explicit Impl(SDL_Renderer* renderer) : r(renderer) {
    ttf = TTF_Init() == 0;  // counted: every renderer holds one reference
    if (SurfacePtr s = makeSparkle(48)) sparkle.img = Pixmap::fromSurface(s.get());
  }
  ~Impl() {
    sprites.clear();
    labels.clear();
    fonts.clear();
    if (ttf) TTF_Quit();
  }

  // ---- resources ----

  static std::int64_t copiedPixels(const Picture& p) {
    std::int64_t n = 0;
    for (const auto& [key, v] : p.variants) n += copiedPixels(v);
    return n;
  }
  static std::int64_t copiedPixels(const Variant& v) {
    return v.made ? std::int64_t{v.img.w} * v.img.h : 0;
  }

  Sprite* sprite(Engine& engine, const std::string& path) {
    const nlohmann::json* desc = engine.content().spriteDescriptor(path);
    if (!desc) return nullptr;
    auto it = sprites.find(path);
    if (it != sprites.end()) {
      Sprite& s = it->second;
      if (s.desc == *desc && ppu <= s.ppu * kRepaintRatio && ppu >= s.ppu / kRepaintRatio)
        return s.pic.img.empty() ? nullptr : &s;
      variantPixels -= copiedPixels(s.pic);
    }
    Sprite s;
    s.desc = *desc;
    s.ppu = ppu;
    std::string warning;
    PaintedSprite painted = paintSprite(*desc, ppu, &warning);
    float side = std::max(painted.width, painted.height) * ppu;
    if (side > kMaxTextureSide)
      painted = paintSprite(*desc, ppu * kMaxTextureSide / side, &warning);
    // A missing font, say, shows as a sprite without its label: the log says why.
    if (!warning.empty()) engine.reportError("sprite " + path, "", warning);
    s.width = painted.width;
    s.height = painted.height;
    s.pivotX = painted.pivotX;
    s.pivotY = painted.pivotY;
    if (painted.surface) s.pic.img = Pixmap::fromSurface(painted.surface.get());
    Sprite& slot = sprites[path] = std::move(s);
    return slot.pic.img.empty() ? nullptr : &slot;
  }

  TTF_Font* font(int px, bool bold) {
    if (!ttf) return nullptr;
    px = std::clamp(px, 4, 1024);
    auto& f = fonts[px * 2 + (bold ? 1 : 0)];
    if (!f) {
      std::string error;
      const std::string path = art::fontFile(bold ? art::Face::Bold : art::Face::Regular, error);
      if (!path.empty()) f.reset(TTF_OpenFont(path.c_str(), px));
      if (f) {
        TTF_SetFontWrappedAlign(f.get(), TTF_WRAPPED_ALIGN_CENTER);
      } else if (!fontWarned) {
        // Said once: every label on every frame would say it again.
        fontWarned = true;
        std::cerr << "bride: labels cannot be drawn: "
                  << (path.empty() ? error : path + ": " + TTF_GetError()) << "\n";
      }
    }
    return f.get();
  }

  // A label's glyphs, drawn at `px` pixels of glyph height in colour `c` (its
  // alpha is applied when drawing, so a fading label keeps its glyphs).
  Label* label(const std::string& text, int px, SDL_Color c, bool bold) {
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
      return it->second.pic.img.empty() ? nullptr : &it->second;
    }
    Label l;
    l.used = frame;
    if (TTF_Font* f = font(px, bold)) {
      SDL_Color ink{c.r, c.g, c.b, 255};
      SurfacePtr s(text.find('\n') == std::string::npos
                       ? TTF_RenderUTF8_Blended(f, text.c_str(), ink)
                       : TTF_RenderUTF8_Blended_Wrapped(f, text.c_str(), ink, 0));
      if (s) {
        l.pic.img = Pixmap::fromSurface(s.get());
        l.w = l.pic.img.w;
        l.h = l.pic.img.h;
      }
    }
    Label& slot = labels[key] = std::move(l);
    return slot.pic.img.empty() ? nullptr : &slot;
  }

  void forgetOld() {
    if (frame % kLabelKeepFrames != 0) return;
    std::erase_if(labels, [this](const auto& kv) {
      if (frame - kv.second.used <= kLabelKeepFrames) return false;
      variantPixels -= copiedPixels(kv.second.pic);
      return true;
    });
    auto old = [this](Picture& p) {
      std::erase_if(p.variants, [this](const auto& kv) {
        if (frame - kv.second.used <= kLabelKeepFrames) return false;
        variantPixels -= copiedPixels(kv.second);
        return true;
      });
    };
    for (auto& [path, s] : sprites) old(s.pic);
    for (auto& [key, l] : labels) old(l.pic);
  }

  // ---- drawing ----

  bool visible(const SDL_FRect& b) const {
    return b.x < area.w && b.y < area.h && b.x + b.w > 0 && b.y + b.h > 0;
  }

  // A picture shown the same way on two frames running (or twice in one) is
  // resampled once into a copy that is then only blended: upright, at its size
  // on the screen, cropped, its colour applied. Its alpha is left to the blend,
  // so a fade needs no new copy. Returns null until the copy is asked for.
  const Pixmap* readyCopy(Picture& p, const VariantKey& key, const Warp& w, Tint tint) {
    Variant& v = p.variants[key];
    v.used = frame;
    if (v.made) return &v.img;
    if (++v.requests < 2) return nullptr;
    const std::int64_t pixels = std::int64_t{w.w} * w.h;
    if (w.w > kMaxTextureSide || w.h > kMaxTextureSide ||
        variantPixels + pixels > kMaxVariantPixels)
      return nullptr;
    // Made on the pool before the frame's bands are drawn.
    v.img.reset(w.w, w.h);
    v.made = true;
    variantPixels += pixels;
    bakes.push_back({&p.img, w, tint, &v.img});
    return &v.img;
  }

  void makeCopies() {
    constexpr int kRows = 32;
    std::vector<std::pair<std::size_t, int>> chunks;  // bake, first row
    for (std::size_t i = 0; i < bakes.size(); ++i)
      for (int y = 0; y < bakes[i].out->h; y += kRows) chunks.emplace_back(i, y);
    comp.parallel(static_cast<int>(chunks.size()), [&](int i) {
      const auto [b, y] = chunks[static_cast<std::size_t>(i)];
      const Bake& bake = bakes[b];
      resampleRows(*bake.src, bake.warp, bake.tint, *bake.out, y, y + kRows);
    });
    bakes.clear();
  }

  // Draws the part [0, crop] of `src` (as a fraction of its width) over the
  // rectangle x0..x1, y0..y1 (y up) of the space `m` maps to frame pixels.
  // Returns false when nothing of it falls on the screen.
  bool quad(Picture& src, Affine2 m, float x0, float y0, float x1, float y1, float crop,
            SDL_Color mod, bool mirror) {
    if (mirror) m = m * Affine2{-1, 0, 0, 1, 0, 0};
    // Corners in frame pixels: top left, top right, bottom right, bottom left.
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
    const Pixmap& img = src.img;
    // The key is made first and the placement from the key, so a copy and
    // the picture drawn directly while the copy is not made yet agree exactly.
    auto q = [](float v) {
      return static_cast<int>(std::lround(std::clamp(v, -1e5f, 1e5f) * 4096));
    };
    const int cropQ = std::max(1, q(crop));
    const float c = cropQ / 4096.f;
    const float pw = c * img.w, ph = static_cast<float>(img.h);
    const Vec3 e1 = p[1] - p[0], e2 = p[3] - p[0];  // along the picture's width and height
    const int rgb = (mod.r << 16) | (mod.g << 8) | mod.b;
    const VariantKey key{q(e1.x / pw), q(e1.y / pw), q(e2.x / ph), q(e2.y / ph), cropQ, rgb};
    const Warp w = warpFor(img.w, img.h, c, p[0], key[0] / 4096.f, key[1] / 4096.f, key[2] / 4096.f,
                           key[3] / 4096.f);
    if (!w.valid()) return false;
    const Tint tint{mod.r, mod.g, mod.b};
    if (w.direct && !w.flipX && !w.flipY && tint.white())
      comp.blit(img, w.x, w.y, w.partW, mod.a);  // as painted
    else if (const Pixmap* copy = readyCopy(src, key, w, tint))
      comp.blit(*copy, w.x, w.y, copy->w, mod.a);
    else
      comp.warp(img, w, tint, mod.a);
    return true;
  }

  Affine2 worldToTarget(const GameObject& o) const { return screen * o.worldMatrix(); }

  // Draws what is queued and hands the frame's rows [y0, y1) to the renderer,
  // over the same rows of `area`.
  void finish(int y0, int y1) {
    makeCopies();
    if (!frameTex || frameW != comp.width() || frameH != comp.height()) {
      frameTex.reset(SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                       comp.width(), comp.height()));
      frameW = comp.width();
      frameH = comp.height();
      if (frameTex) SDL_SetTextureBlendMode(frameTex.get(), SDL_BLENDMODE_NONE);
    }
    y0 = std::clamp(y0, 0, frameH);
    y1 = std::clamp(y1, y0, frameH);
    const SDL_Rect rows{0, y0, frameW, y1 - y0};
    Compositor::Output out{nullptr, 0, y0, y1};
    if (!frameTex || y0 == y1 ||
        SDL_LockTexture(frameTex.get(), &rows, &out.pixels, &out.pitch) != 0) {
      comp.run();
      return;
    }
    comp.run(&out);
    SDL_UnlockTexture(frameTex.get());
    const SDL_Rect dst{area.x, area.y + y0, frameW, y1 - y0};
    SDL_RenderCopy(r, frameTex.get(), &rows, &dst);
  }

  bool drawSprite(Engine& engine, const GameObject& o, const std::string& path, Color color,
                  bool mirror, float fill) {
    if (path.empty() || color.a <= 0 || fill <= 0) return false;
    Sprite* s = sprite(engine, path);
    if (!s) return false;
    fill = std::min(fill, 1.f);
    float x0 = -s->pivotX * s->width, y0 = -s->pivotY * s->height;
    float x1 = x0 + s->width * fill, y1 = y0 + s->height;
    return quad(s->pic, worldToTarget(o), x0, y0, x1, y1, fill, toSdl(color), mirror);
  }

  bool drawText(const GameObject& o, const Text& t) {
    if (t.text.empty() || t.color.a <= 0 || t.size <= 0) return false;
    int px = static_cast<int>(std::lround(t.size * ppu));
    if (px < 2) return false;
    SDL_Color c = toSdl(t.color);
    Label* l = label(t.text, px, c, false);
    if (!l) return false;
    // A pixel of the label is a pixel of the screen, so the copy is exact.
    float hw = l->w / ppu / 2, hh = l->h / ppu / 2;
    // The ink is in the glyphs already; only the alpha is applied.
    return quad(l->pic, worldToTarget(o), -hw, -hh, hw, hh, 1, {255, 255, 255, c.a}, false);
  }

  // An input field draws as a label: its text, else its placeholder faded,
  // with a caret while the keyboard types into it.
  bool drawInputField(const GameObject& o, const InputField& f) {
    Text t;
    t.size = f.size;
    t.color = f.color;
    if (f.focused()) {
      t.text = f.text + "|";
    } else if (!f.text.empty()) {
      t.text = f.text;
    } else {
      t.text = f.placeholder;
      t.color.a *= 0.5f;
    }
    return drawText(o, t);
  }

  bool drawParticles(Engine& engine, const GameObject& o, const ParticleEffect& p) {
    if (sparkle.img.empty()) return false;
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
    const auto colors = sparkleColors(p.palette);
    const std::uint32_t seed = o.id().index * 131u + o.id().gen;
    const double t = engine.time();
    bool any = false;
    for (int i = 0; i < count; ++i) {
      const auto ui = static_cast<std::uint32_t>(i);
      float period = 0.7f + 0.8f * sparkleHash(seed, ui, 1);
      double phased = t / period + sparkleHash(seed, ui, 2);
      auto cycle = static_cast<std::uint32_t>(static_cast<std::int64_t>(std::floor(phased)));
      float life = static_cast<float>(phased - std::floor(phased));
      float lx = x0 + (x1 - x0) * sparkleHash(seed, ui, cycle * 4 + 3);
      float ly = y0 + (y1 - y0) * sparkleHash(seed, ui, cycle * 4 + 4) + life * 0.25f;
      float glow = std::sin(kPi * life);
      float size =
          (0.12f + 0.16f * sparkleHash(seed, ui, cycle * 4 + 5)) * (0.4f + 0.6f * glow) * scale;
      Vec3 c = m.apply({lx, ly, 0});
      SDL_FRect dst{c.x - size / 2, c.y - size / 2, size, size};
      if (size < 1 || !visible(dst)) continue;
      SDL_Color col =
          colors[static_cast<std::size_t>(sparkleHash(seed, ui, cycle * 4 + 6) * colors.size()) %
                 colors.size()];
      // Each glint has its own size on every frame: drawn directly, never copied.
      const float k = size / static_cast<float>(sparkle.img.w);
      comp.warp(sparkle.img,
                warpFor(sparkle.img.w, sparkle.img.h, 1, {dst.x, dst.y, 0}, k, 0, 0, k),
                {col.r, col.g, col.b}, channel(glow * glow));
      any = true;
    }
    return any;
  }

  // ---- the ad placeholders, in device pixels ----

  SDL_FRect toTarget(const SDL_FRect& d) const {
    float sx = static_cast<float>(area.w) / devW, sy = static_cast<float>(area.h) / devH;
    return {d.x * sx, d.y * sy, d.w * sx, d.h * sy};
  }

  // Whole pixels as SDL's renderer fills them: the corner cut down to a pixel,
  // at least one pixel across.
  void fill(const SDL_FRect& rect, SDL_Color c) {
    if (!(rect.w > 0 && rect.h > 0) || !visible(rect)) return;
    const int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    comp.fill(x, y, x + std::max(1, static_cast<int>(rect.w)),
              y + std::max(1, static_cast<int>(rect.h)), c);
  }

  void outline(const SDL_FRect& rect, SDL_Color c, float t) {
    fill({rect.x, rect.y, rect.w, t}, c);
    fill({rect.x, rect.y + rect.h - t, rect.w, t}, c);
    fill({rect.x, rect.y, t, rect.h}, c);
    fill({rect.x + rect.w - t, rect.y, t, rect.h}, c);
  }

  // Centred (or left-aligned at x) text in frame pixels.
  void text(const std::string& s, float px, SDL_Color c, float x, float y, bool bold,
            bool centred = true) {
    const Label* l = label(s, std::max(4, static_cast<int>(std::lround(px))), c, bold);
    if (!l) return;
    const float left = centred ? std::round(x - l->w / 2.f) : std::round(x),
                top = std::round(y - l->h / 2.f);
    if (!visible({left, top, static_cast<float>(l->w), static_cast<float>(l->h)})) return;
    comp.blit(l->pic.img, static_cast<int>(left), static_cast<int>(top), l->w, c.a);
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
  m.screen = {k * sx, 0, 0, -k * sy, m.area.w / 2.f, m.area.h / 2.f};
  m.comp.begin(m.area.w, m.area.h, kSceneBackground);

  DrawList& list = m.list;
  collectDrawList(engine, m.screen, list);

  int clipped = -1;
  for (const DrawItem& it : list.items) {
    if (it.clip != clipped) {
      clipped = it.clip;
      if (clipped < 0) {
        m.comp.clearClip();
      } else {
        const SDL_Rect& c = list.clips[static_cast<std::size_t>(clipped)];
        m.comp.setClip(c.x, c.y, c.x + c.w, c.y + c.h);
      }
    }
    bool drawn = false;
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.c))
      drawn = m.drawSprite(engine, *it.obj, s->sprite, s->color, s->flipX, 1);
    else if (auto* i = dynamic_cast<const Image*>(it.c))
      drawn = m.drawSprite(engine, *it.obj, i->sprite, i->color, false, i->fill);
    else if (auto* t = dynamic_cast<const Text*>(it.c))
      drawn = m.drawText(*it.obj, *t);
    else if (auto* f = dynamic_cast<const InputField*>(it.c))
      drawn = m.drawInputField(*it.obj, *f);
    else if (auto* p = dynamic_cast<const ParticleEffect*>(it.c))
      drawn = m.drawParticles(engine, *it.obj, *p);
    if (drawn) ++stats_.objectsDrawn;
  }
  m.comp.clearClip();

  m.ads(engine, videoSeconds_);
  m.finish(0, m.area.h);
  m.forgetOld();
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
  const float boxH = lineH * lines.size() + pad;
  m.fill({pad, pad, width + 2 * pad, boxH}, {0, 0, 0, 170});
  for (std::size_t i = 0; i < lines.size(); ++i)
    m.text(lines[i], px, {255, 255, 255, 255}, 2 * pad, pad + pad / 2 + lineH * (i + 0.5f), true,
           false);
  // Only the rows under the box go to the renderer again; a glyph may reach a
  // little past the box.
  m.finish(0, static_cast<int>(std::ceil(pad + boxH + lineH)));
}

}  // namespace bride
