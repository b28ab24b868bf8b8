// The frame drawer: the scene tree and the ad placeholders drawn with the
// compositor into one frame of plain pixels. A frame is composited only where
// something on it changed since the frame before: each drawn thing is known by
// what it shows and where, and only the rectangles of the things that changed
// (where they were and where they are) are drawn again, so only their rows
// need copying to the screen.
#include "platform/media/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/media/ad_painter.h"
#include "platform/media/compositor.h"
#include "platform/media/draw_list.h"
#include "platform/media/sparkles.h"
#include "platform/media/sprite_store.h"

namespace bride {
namespace {

constexpr float kPi = 3.14159265358979f;
// Damage rectangles closer than this many pixels are drawn as one, and past
// this many they become their bounding box: each costs a pass over the queue.
constexpr int kMergeGap = 24;
constexpr std::size_t kMaxDamageAreas = 12;
// Ready copies (see readyCopy) hold at most this many pixels, four bytes each,
// and none is made with a side longer than kMaxCopySide or of more pixels
// than kMaxCopyOne (a backdrop shown a little stretched is filtered as it is
// drawn: a screen's worth of copy would cost more memory than it saves time).
constexpr long long kMaxCopyPixels = 6 << 20;
constexpr int kMaxCopySide = 4096;
constexpr long long kMaxCopyOne = 3 << 19;

using Area = Compositor::Area;

// The upright box around four corners.
FloatRect boxAround(const Vec3 (&p)[4]) {
  float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
  for (const Vec3& q : p) {
    x0 = std::min(x0, q.x);
    x1 = std::max(x1, q.x);
    y0 = std::min(y0, q.y);
    y1 = std::max(y1, q.y);
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

std::uint8_t channel(float v) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(v, 0.f, 1.f) * 255));
}
Rgba8 toRgba8(Color c) {
  return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)};
}

// FNV-1a over what a drawn thing shows: equal on two frames, it looks the same.
struct Hash {
  std::uint64_t h = 1469598103934665603ull;
  void bytes(const void* p, std::size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (std::size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  }
  template <class T>
  void put(const T& v) {
    bytes(&v, sizeof v);
  }
  void text(std::string_view s) {
    put(s.size());
    bytes(s.data(), s.size());
  }
  void color(Color c) {
    put(c.r);
    put(c.g);
    put(c.b);
    put(c.a);
  }
};

bool overlap(const Area& a, const Area& b, int gap) {
  return a.x0 < b.x1 + gap && b.x0 < a.x1 + gap && a.y0 < b.y1 + gap && b.y0 < a.y1 + gap;
}
Area unite(const Area& a, const Area& b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

// Joins rectangles that touch or nearly do until none overlap, so no pixel is
// drawn twice; too many left become one.
std::vector<Area> merged(std::vector<Area> in) {
  std::erase_if(in, [](const Area& a) { return a.empty(); });
  for (bool joined = true; joined;) {
    joined = false;
    for (std::size_t i = 0; i < in.size() && !joined; ++i)
      for (std::size_t j = i + 1; j < in.size(); ++j)
        if (overlap(in[i], in[j], kMergeGap)) {
          in[i] = unite(in[i], in[j]);
          in.erase(in.begin() + static_cast<std::ptrdiff_t>(j));
          joined = true;
          break;
        }
  }
  if (in.size() > kMaxDamageAreas) {
    Area all = in[0];
    for (const Area& a : in) all = unite(all, a);
    in = {all};
  }
  return in;
}

}  // namespace

struct FrameDrawer::Impl {
  Compositor comp;  // holds the frame itself between updates
  SpriteStore store;
  Picture sparkle;
  RenderStats stats;
  double videoSeconds = -1;
  int rowsFrom = 0, rowsTo = 0;  // the rows the last update drew again
  RowSink sink;

  // What each drawn thing of the last frame showed, and where.
  struct Drawn {
    const void* id;
    std::uint64_t pose;  // what it shows and where, its painting aside
    std::uint64_t look;  // and with its painting
    Area bounds;
    std::size_t opsFrom, opsTo;  // its operations (in lastOps or nowOps)
  };
  std::vector<Drawn> last, now;
  std::vector<Area> lastOps, nowOps;  // where each queued operation drew
  std::unordered_map<const void*, std::uint64_t> lastPose;
  bool redrawAll = true;
  bool stills = false;
  std::uint64_t frame = 0;

  // The frame being drawn, in its own pixels.
  int frameW = 0, frameH = 0;
  int devW = 1, devH = 1;
  float ppu = 1;   // frame pixels per world unit
  Affine2 screen;  // world to frame pixels
  DrawList list;   // kept between frames for its storage
  // Ready copies to make before this frame is drawn.
  struct Bake {
    const Pixmap* src;
    Warp warp;
    Tint tint;
    Pixmap* out;
  };
  std::vector<Bake> bakes;

  Impl() : sparkle(Picture::whole(makeSparkle(48))) {}

  bool visible(const FloatRect& b) const {
    return b.x < frameW && b.y < frameH && b.x + b.w > 0 && b.y + b.h > 0;
  }

  Affine2 worldToTarget(const GameObject& o) const { return screen * o.worldMatrix(); }

  // Draws the painting `pic`, which covers the local rectangle x0..x0 + w,
  // y0..y0 + h (y up) of the space `m` maps to frame pixels, its left part
  // `fill` (a share of its width) only. Shown smaller than painted, it is
  // drawn from the level nearest its size; every stretch, turn and mirror is
  // filtered as it is blended. False when nothing of it falls on the screen.
  bool quad(Picture& pic, Affine2 m, float x0, float y0, float w, float h, float fill, Rgba8 mod,
            bool mirror) {
    if (pic.empty() || !(w > 0) || !(h > 0)) return false;
    if (mirror) m = m * Affine2{-1, 0, 0, 1, 0, 0};
    const Vec3 p[4] = {m.apply({x0, y0 + h, 0}), m.apply({x0 + w, y0 + h, 0}),
                       m.apply({x0 + w, y0, 0}), m.apply({x0, y0, 0})};
    const FloatRect box = boxAround(p);
    if (box.w < 0.01f || box.h < 0.01f || !visible(box)) return false;
    // Frame pixels one texel of the painting steps, across (a) and down (c).
    const float tw = w / static_cast<float>(pic.fullW), th = h / static_cast<float>(pic.fullH);
    const float ax = m.a * tw, ay = m.b * tw, cx = -m.c * th, cy = -m.d * th;
    const Pixmap& ink = pic.img;
    const float cols = std::min(fill, 1.f) * static_cast<float>(pic.fullW) - pic.ox;
    if (cols <= 0 || ink.empty()) return false;
    const float crop = std::min(1.f, cols / static_cast<float>(ink.w));
    const Vec3 corner{p[0].x + ax * pic.ox + cx * pic.oy, p[0].y + ay * pic.ox + cy * pic.oy, 0};
    float shown = std::min(std::hypot(ax, ay), std::hypot(cx, cy));
    int level = 0;
    while (shown < 0.6f && level < 16) {
      shown *= 2;
      ++level;
    }
    const Pixmap& img = pic.level(level);
    const float kx = static_cast<float>(ink.w) / img.w, ky = static_cast<float>(ink.h) / img.h;
    // The key is made first and the placement from the key, so a ready copy
    // and the picture drawn directly before the copy is made agree exactly.
    auto q = [](float v) {
      return static_cast<int>(std::lround(std::clamp(v, -1e5f, 1e5f) * 4096));
    };
    const Tint tint{mod.r, mod.g, mod.b};
    const Picture::CopyKey key{level,
                               q(ax * kx),
                               q(ay * kx),
                               q(cx * ky),
                               q(cy * ky),
                               std::max(1, q(crop)),
                               (mod.r << 16) | (mod.g << 8) | mod.b};
    auto k = [&key](int i) { return static_cast<float>(key[static_cast<std::size_t>(i)]) / 4096; };
    Warp wp = warpFor(img.w, img.h, k(5), corner, k(1), k(2), k(3), k(4));
    if (!wp.valid()) return false;
    wp.samples = 1;  // the level is at most 1.7 times the size shown
    if (wp.direct && !wp.flipX && !wp.flipY && tint.white())
      comp.blit(img, wp.x, wp.y, wp.partW, mod.a);  // as painted
    else if (const Pixmap* copy = readyCopy(pic, key, img, wp, tint))
      comp.blit(*copy, wp.x, wp.y, copy->w, mod.a);
    else
      comp.warp(img, wp, tint, mod.a);
    return true;
  }

  // A picture shown the same way (size, turn, crop and tint) on two frames
  // running, or twice on one, is resampled once into a copy that is then only
  // blended, so a full redraw of a screen at rest filters nothing; what moves
  // or grows keeps being filtered as it is drawn. The alpha is left to the
  // blend, so a fade needs no new copy. Null while there is no copy to use.
  const Pixmap* readyCopy(Picture& pic, const Picture::CopyKey& key, const Pixmap& src,
                          const Warp& wp, Tint tint) {
    std::uint64_t previous = 0;
    Picture::Copy& c = pic.copy(key, frame, previous);
    if (c.made) return &c.img;
    const long long pixels = static_cast<long long>(wp.w) * wp.h;
    if (previous == 0 || previous + 1 < frame || wp.w > kMaxCopySide || wp.h > kMaxCopySide ||
        pixels > kMaxCopyOne || store.copyPixels() + pixels > kMaxCopyPixels)
      return nullptr;
    // Made on the pool before the frame's bands are drawn.
    c.img.reset(wp.w, wp.h);
    c.made = true;
    store.addCopyPixels(pixels);
    bakes.push_back({&src, wp, tint, &c.img});
    return &c.img;
  }

  void makeCopies() {
    constexpr int kRows = 32;
    std::vector<std::pair<std::size_t, int>> chunks;  // bake, first row
    for (std::size_t i = 0; i < bakes.size(); ++i)
      for (int y = 0; y < bakes[i].out->h; y += kRows) chunks.emplace_back(i, y);
    comp.parallel(static_cast<int>(chunks.size()), [&](int i) {
      const auto [b, y] = chunks[static_cast<std::size_t>(i)];
      const Bake& bake = bakes[b];
      resampleRows(*bake.src, bake.warp, bake.tint, *bake.out, y, std::min(y + kRows, bake.out->h));
    });
    bakes.clear();
  }

  bool drawSprite(Engine& engine, const GameObject& o, const std::string& path, Color color,
                  bool mirror, float fill) {
    if (path.empty() || color.a <= 0 || fill <= 0) return false;
    SpriteStore::Sprite* s = store.sprite(engine, path);
    if (!s) return false;
    const float x0 = -s->pivotX * s->width, y0 = -s->pivotY * s->height;
    return quad(s->pic, worldToTarget(o), x0, y0, s->width, s->height, fill, toRgba8(color),
                mirror);
  }

  bool drawText(const GameObject& o, const Text& t) {
    if (t.text.empty() || t.color.a <= 0 || t.size <= 0) return false;
    int px = static_cast<int>(std::lround(t.size * ppu));
    if (px < 2) return false;
    const Rgba8 c = toRgba8(t.color);
    SpriteStore::Label* l = store.label(t.text, px, c, false);
    if (!l) return false;
    // A pixel of the label is a pixel of the screen, so the copy is exact.
    float hw = l->w / ppu / 2, hh = l->h / ppu / 2;
    // The ink is in the glyphs already; only the alpha is applied.
    return quad(l->pic, worldToTarget(o), -hw, -hh, 2 * hw, 2 * hh, 1, {255, 255, 255, c.a}, false);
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
      if (const SpriteStore::Sprite* s = path.empty() ? nullptr : store.sprite(engine, path)) {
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
      const FloatRect dst{c.x - size / 2, c.y - size / 2, size, size};
      if (size < 1 || !visible(dst)) continue;
      const Rgba8 col =
          colors[static_cast<std::size_t>(sparkleHash(seed, ui, cycle * 4 + 6) * colors.size()) %
                 colors.size()];
      // Each glint has its own size on every frame: drawn from the level of
      // the glint nearest that size, one filtered sample a pixel.
      int level = 0;
      for (float shown = size / static_cast<float>(sparkle.img.w); shown < 0.6f && level < 6;
           shown *= 2)
        ++level;
      const Pixmap& img = sparkle.level(level);
      const float k = size / static_cast<float>(img.w);
      Warp wp = warpFor(img.w, img.h, 1, {dst.x, dst.y, 0}, k, 0, 0, k);
      wp.samples = 1;
      comp.warp(img, wp, {col.r, col.g, col.b}, channel(glow * glow));
      any = true;
    }
    return any;
  }

  // ---- what changed ----

  // The part of an object's own space (its units, y up) that `m` puts on the
  // frame: the frame's corners taken back through it. False when `m` flattens
  // the object to nothing.
  bool seenPart(const Affine2& m, FloatRect& out) const {
    const float det = m.a * m.d - m.b * m.c;
    if (!(std::fabs(det) > 1e-12f)) return false;
    const Affine2 back = m.inverse();
    const float fw = static_cast<float>(frameW), fh = static_cast<float>(frameH);
    const Vec3 p[4] = {back.apply({0, 0, 0}), back.apply({fw, 0, 0}), back.apply({0, fh, 0}),
                       back.apply({fw, fh, 0})};
    out = boxAround(p);
    return std::isfinite(out.w) && std::isfinite(out.h);
  }

  // Hashes what an item shows, asks the store for the sprite it shows at the
  // size it is shown, and returns its pose.
  std::uint64_t pose(Engine& engine, const DrawItem& it) {
    Hash h;
    const Affine2 m = worldToTarget(*it.obj);
    h.put(m);
    if (it.clip >= 0) h.put(list.clips[static_cast<std::size_t>(it.clip)]);
    const std::string* sprite = nullptr;
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.c)) {
      sprite = &s->sprite;
      h.color(s->color);
      h.put(s->flipX);
    } else if (auto* i = dynamic_cast<const Image*>(it.c)) {
      sprite = &i->sprite;
      h.color(i->color);
      h.put(i->fill);
    } else if (auto* t = dynamic_cast<const Text*>(it.c)) {
      h.text(t->text);
      h.put(t->size);
      h.color(t->color);
    } else if (auto* f = dynamic_cast<const InputField*>(it.c)) {
      h.text(f->text);
      h.text(f->placeholder);
      h.put(f->size);
      h.color(f->color);
      h.put(f->focused());
    } else if (auto* p = dynamic_cast<const ParticleEffect*>(it.c)) {
      // Sparkles move on every frame they play.
      h.put(engine.time());
      if (GameObject* from = p->shapeFrom.get()) {
        h.put(worldToTarget(*from));
        // The sprite they are scattered over, painted with the rest.
        const std::string* shape = nullptr;
        if (auto* sr = from->get<SpriteRenderer>()) shape = &sr->sprite;
        if (auto* im = from->get<Image>(); im && (!shape || shape->empty())) shape = &im->sprite;
        if (shape && !shape->empty()) store.ask(engine, *shape, 1, false);
      }
    }
    // What cannot be seen yet is painted when it first shows, not with the
    // scene's first frame.
    bool shown = true;
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.c)) shown = s->color.a > 0;
    if (auto* i = dynamic_cast<const Image*>(it.c)) shown = i->color.a > 0 && i->fill > 0;
    if (sprite && !shown) h.text(*sprite);
    if (sprite && shown) {
      h.text(*sprite);
      // Its largest stretch on the screen, against the catalogue size.
      const float stretch = std::max(std::hypot(m.a, m.b), std::hypot(m.c, m.d)) / ppu;
      auto was = lastPose.find(it.c);
      FloatRect seen;
      const bool mirrored = [&] {
        auto* s = dynamic_cast<const SpriteRenderer*>(it.c);
        return s && s->flipX;
      }();
      store.ask(engine, *sprite, stretch, stills || was == lastPose.end() || was->second == h.h,
                seenPart(mirrored ? m * Affine2{-1, 0, 0, 1, 0, 0} : m, seen) ? &seen : nullptr);
    }
    return h.h;
  }

  std::uint64_t look(Engine& engine, const DrawItem& it, std::uint64_t pose) {
    Hash h;
    h.put(pose);
    const std::string* sprite = nullptr;
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.c)) sprite = &s->sprite;
    if (auto* i = dynamic_cast<const Image*>(it.c)) sprite = &i->sprite;
    if (sprite)
      if (const SpriteStore::Sprite* s = store.sprite(engine, *sprite)) h.put(s->generation);
    return h.h;
  }

  std::uint64_t adsLook(Engine& engine, double videoSeconds) const {
    const SimulatedAds& a = engine.ads();
    Hash h;
    h.put(a.bannerShown());
    h.put(a.mrecShown());
    h.put(a.interstitialShown());
    h.put(a.videoShowing());
    if (a.videoShowing() && videoSeconds >= 0) h.put(static_cast<int>(std::ceil(videoSeconds)));
    return h.h;
  }

  bool changed(std::size_t i) const {
    return last[i].look != now[i].look || last[i].pose != now[i].pose;
  }

  // Whether `a`, drawn by the thing at `i`, is out of sight under something
  // drawn after it that did not change (a popup over an animated screen):
  // what moves there cannot be seen, so it needs no drawing again.
  bool hidden(std::size_t i, const Area& a) const {
    for (std::size_t j = i + 1; j < now.size(); ++j)
      if (!changed(j) && comp.covers(now[j].opsFrom, now[j].opsTo, a)) return true;
    return false;
  }

  // Where the changed thing at `i` shows, on the last frame and on this one:
  // its bounds, or only the pieces of it (a sparkle of many, the rows of a
  // title above a popup) left in sight.
  void changedAreas(std::size_t i, std::vector<Area>& out) const {
    const std::size_t start = out.size();
    bool all = true;
    auto piece = [&](const Area& a) {
      if (a.empty()) return;
      for (std::size_t j = i + 1; j < now.size(); ++j) {
        if (changed(j)) continue;
        const auto [y0, y1] = comp.coveredRows(now[j].opsFrom, now[j].opsTo, a);
        if (y0 >= y1) continue;
        all = false;
        for (const Area& part : {Area{a.x0, a.y0, a.x1, y0}, Area{a.x0, y1, a.x1, a.y1}})
          if (!part.empty() && !hidden(i, part)) out.push_back(part);
        return;
      }
      out.push_back(a);
    };
    for (std::size_t k = last[i].opsFrom; k < last[i].opsTo; ++k) piece(lastOps[k]);
    for (std::size_t k = now[i].opsFrom; k < now[i].opsTo; ++k) piece(nowOps[k]);
    if (!all) return;
    out.resize(start);
    out.push_back(last[i].bounds);
    out.push_back(now[i].bounds);
  }

  // The rectangles to draw again: everything when the list of drawn things
  // changed, else where each changed thing that shows was and where it is now.
  std::vector<Area> damage() {
    bool all = redrawAll || last.size() != now.size();
    for (std::size_t i = 0; !all && i < now.size(); ++i) all = last[i].id != now[i].id;
    if (all) return {Area{0, 0, frameW, frameH}};
    std::vector<Area> out;
    for (std::size_t i = 0; i < now.size(); ++i)
      if (changed(i)) changedAreas(i, out);
    return merged(std::move(out));
  }

  // Draws the queued frame inside `areas` and notes the rows they cover.
  void compose(const std::vector<Area>& areas) {
    int y0 = frameH, y1 = 0;
    for (const Area& a : areas) {
      y0 = std::min(y0, a.y0);
      y1 = std::max(y1, a.y1);
    }
    rowsFrom = std::clamp(y0, 0, frameH);
    rowsTo = std::clamp(y1, rowsFrom, frameH);
    comp.setDamage(areas);
    const RowTarget to =
        sink && rowsFrom < rowsTo ? sink(frameW, frameH, rowsFrom, rowsTo) : RowTarget{};
    if (to.pixels) {
      const Compositor::Output out{to.pixels, to.pitch, rowsFrom, rowsTo};
      comp.run(&out);
    } else {
      comp.run();
    }
  }
};

FrameDrawer::FrameDrawer() : impl_(std::make_unique<Impl>()) {}
FrameDrawer::~FrameDrawer() = default;

void FrameDrawer::invalidate() {
  impl_->redrawAll = true;
}

void FrameDrawer::setStills(bool stills) {
  impl_->stills = stills;
}

void FrameDrawer::setRowSink(RowSink sink) {
  impl_->sink = std::move(sink);
}

void FrameDrawer::setVideoCountdown(double seconds) {
  impl_->videoSeconds = seconds;
}

const RenderStats& FrameDrawer::stats() const {
  return impl_->stats;
}

const std::uint32_t* FrameDrawer::pixels() const {
  return impl_->comp.pixels();
}

int FrameDrawer::width() const {
  return impl_->comp.width();
}

int FrameDrawer::height() const {
  return impl_->comp.height();
}

std::pair<int, int> FrameDrawer::changedRows() const {
  return {impl_->rowsFrom, impl_->rowsTo};
}

bool FrameDrawer::update(Engine& engine, int width, int height) {
  Impl& m = *impl_;
  ++m.frame;
  RenderStats& stats = m.stats;
  stats = {};
  m.rowsFrom = m.rowsTo = 0;
  if (width <= 0 || height <= 0) return false;
  if (width != m.frameW || height != m.frameH) m.redrawAll = true;
  m.frameW = width;
  m.frameH = height;
  m.devW = std::max(1, engine.device().width);
  m.devH = std::max(1, engine.device().height);
  const Camera& cam = engine.camera();
  const float sx = static_cast<float>(m.frameW) / m.devW,
              sy = static_cast<float>(m.frameH) / m.devH;
  const float k = cam.pixelsPerUnit;  // device pixels per world unit
  m.ppu = k * std::max(sx, sy);
  m.screen = {k * sx, 0, 0, -k * sy, cam.origin.x * sx, cam.origin.y * sy};
  m.store.beginFrame(m.frame, m.ppu);

  collectDrawList(engine, m.screen, m.list);
  // What each thing shows, and the sprites it needs painted, first: the
  // paintings are made together on the pool before anything is queued.
  std::vector<std::uint64_t> poses(m.list.items.size());
  for (std::size_t i = 0; i < m.list.items.size(); ++i) poses[i] = m.pose(engine, m.list.items[i]);
  stats.spritesPainted = m.store.paintAsked(engine, m.comp);
  stats.pixelsPainted = m.store.paintedPixels();

  m.comp.begin(m.frameW, m.frameH, kSceneBackground);
  m.now.clear();
  int clipped = -1;
  for (std::size_t i = 0; i < m.list.items.size(); ++i) {
    const DrawItem& it = m.list.items[i];
    if (it.clip != clipped) {
      clipped = it.clip;
      if (clipped < 0) {
        m.comp.clearClip();
      } else {
        const IntRect& c = m.list.clips[static_cast<std::size_t>(clipped)];
        m.comp.setClip(c.x, c.y, c.x + c.w, c.y + c.h);
      }
    }
    const std::size_t first = m.comp.queued();
    bool drawn = false;
    if (auto* s = dynamic_cast<const SpriteRenderer*>(it.c))
      drawn = m.drawSprite(engine, *it.obj, s->sprite, s->color, s->flipX, 1);
    else if (auto* im = dynamic_cast<const Image*>(it.c))
      drawn = m.drawSprite(engine, *it.obj, im->sprite, im->color, false, im->fill);
    else if (auto* t = dynamic_cast<const Text*>(it.c))
      drawn = m.drawText(*it.obj, *t);
    else if (auto* f = dynamic_cast<const InputField*>(it.c))
      drawn = m.drawInputField(*it.obj, *f);
    else if (auto* p = dynamic_cast<const ParticleEffect*>(it.c))
      drawn = m.drawParticles(engine, *it.obj, *p);
    if (drawn) ++stats.objectsDrawn;
    m.now.push_back({it.c, poses[i], m.look(engine, it, poses[i]), m.comp.queuedBounds(first),
                     first, m.comp.queued()});
  }
  m.comp.clearClip();
  const std::size_t first = m.comp.queued();
  AdPainter{m.comp, m.store, m.frameW, m.frameH, m.devW, m.devH}.draw(engine, m.videoSeconds);
  const std::uint64_t ads = m.adsLook(engine, m.videoSeconds);
  m.now.push_back({&m.sparkle, ads, ads, m.comp.queuedBounds(first), first, m.comp.queued()});

  stats.copiesMade = static_cast<int>(m.bakes.size());
  m.makeCopies();  // even with nothing to draw now: the copies count as made
  m.nowOps.clear();
  for (std::size_t k = 0; k < m.comp.queued(); ++k)
    m.nowOps.push_back(m.comp.queuedBounds(k, k + 1));
  const std::vector<Area> areas = m.damage();
  m.redrawAll = false;
  if (!areas.empty()) m.compose(areas);
  stats.composited = !areas.empty();
  m.last.swap(m.now);
  m.lastOps.swap(m.nowOps);
  m.lastPose.clear();
  for (const Impl::Drawn& d : m.last) m.lastPose[d.id] = d.pose;
  m.store.forgetOld();
  stats.spriteBytes = m.store.spriteBytes();
  stats.copyBytes = m.store.copyPixels() * 4;
  return !areas.empty();
}

}  // namespace bride
