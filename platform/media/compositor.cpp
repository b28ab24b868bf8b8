// The compositor's frame: operations queued and clipped, then drawn band by
// band in the row loops below. Colours stay premultiplied from the moment a
// picture is made, so laying one over the frame is a multiply and an add per
// channel; the frame itself is always opaque.
#include "platform/media/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "platform/media/pixel_ops.h"

namespace bride {
namespace {

using pixels::bilinearPixel;
using pixels::directPixel;
using pixels::over;
using pixels::scale;

// The loops below are kept free of branches so the compiler can vectorise
// them; a clear source pixel leaves the frame as it is by the arithmetic alone.
// On x86-64 they are built a second time for AVX2, which multiplies eight
// 32-bit lanes at once where the baseline has to split them, and the copy the
// processor can run is picked once (a plain test, not a loader trick, so the
// sanitizers see ordinary calls).
BRIDE_ALWAYS_INLINE void blendRowBody(std::uint32_t* __restrict d,
                                      const std::uint32_t* __restrict s, int n) {
  for (int i = 0; i < n; ++i) d[i] = over(d[i], s[i]);
}
BRIDE_ALWAYS_INLINE void blendRowAlphaBody(std::uint32_t* __restrict d,
                                           const std::uint32_t* __restrict s, int n,
                                           std::uint32_t alpha) {
  for (int i = 0; i < n; ++i) d[i] = over(d[i], scale(s[i], alpha));
}
BRIDE_ALWAYS_INLINE void blendSolidBody(std::uint32_t* __restrict d, std::uint32_t c, int n) {
  const std::uint32_t keep = 255 - (c >> 24);
  for (int i = 0; i < n; ++i) d[i] = c + scale(d[i], keep);
}

struct PixelLoops {
  void (*blendRow)(std::uint32_t*, const std::uint32_t*, int);
  void (*blendRowAlpha)(std::uint32_t*, const std::uint32_t*, int, std::uint32_t);
  void (*blendSolid)(std::uint32_t*, std::uint32_t, int);
};

void blendRowBase(std::uint32_t* d, const std::uint32_t* s, int n) {
  blendRowBody(d, s, n);
}
void blendRowAlphaBase(std::uint32_t* d, const std::uint32_t* s, int n, std::uint32_t alpha) {
  blendRowAlphaBody(d, s, n, alpha);
}
void blendSolidBase(std::uint32_t* d, std::uint32_t c, int n) {
  blendSolidBody(d, c, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void blendRowAvx2(std::uint32_t* d, const std::uint32_t* s, int n) {
  blendRowBody(d, s, n);
}
__attribute__((target("avx2"))) void blendRowAlphaAvx2(std::uint32_t* d, const std::uint32_t* s,
                                                       int n, std::uint32_t alpha) {
  blendRowAlphaBody(d, s, n, alpha);
}
__attribute__((target("avx2"))) void blendSolidAvx2(std::uint32_t* d, std::uint32_t c, int n) {
  blendSolidBody(d, c, n);
}
#endif

const PixelLoops& loops() {
  static const PixelLoops chosen = [] {
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx2"))
      return PixelLoops{blendRowAvx2, blendRowAlphaAvx2, blendSolidAvx2};
#endif
    return PixelLoops{blendRowBase, blendRowAlphaBase, blendSolidBase};
  }();
  return chosen;
}

std::uint32_t premultiplied(Rgba8 c) {
  return scale(0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b, c.a);
}

}  // namespace

Compositor::Compositor() : bandRows_(16) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  pool_.setHelpers(std::clamp(cores - 1, 0, 7));
}

void Compositor::setBands(int rows, int helpers) {
  bandRows_ = std::max(1, rows);
  pool_.setHelpers(helpers);
  minPooledPixels_ = 0;
}

void Compositor::begin(int width, int height, Rgba8 background) {
  w_ = std::max(0, width);
  h_ = std::max(0, height);
  frame_.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
  ops_.clear();
  clearClip();
  background.a = 255;
  fill(0, 0, w_, h_, background);
}

void Compositor::setClip(int x0, int y0, int x1, int y1) {
  clip_[0] = std::max(0, x0);
  clip_[1] = std::max(0, y0);
  clip_[2] = std::min(w_, x1);
  clip_[3] = std::min(h_, y1);
}

bool Compositor::clip(Op& op) const {
  op.x0 = std::max(op.x0, clip_[0]);
  op.y0 = std::max(op.y0, clip_[1]);
  op.x1 = std::min(op.x1, clip_[2]);
  op.y1 = std::min(op.y1, clip_[3]);
  return op.x0 < op.x1 && op.y0 < op.y1;
}

void Compositor::fill(int x0, int y0, int x1, int y1, Rgba8 color) {
  Op op{Op::Kind::Fill};
  op.x0 = std::max(0, x0);
  op.y0 = std::max(0, y0);
  op.x1 = std::min(w_, x1);
  op.y1 = std::min(h_, y1);
  if (color.a == 0 || !clip(op)) return;
  op.color = premultiplied(color);
  ops_.push_back(op);
}

void Compositor::blit(const Pixmap& image, int x, int y, int cols, std::uint8_t alpha) {
  cols = std::min(cols, image.w);
  if (alpha == 0 || cols <= 0 || image.h <= 0) return;
  Op op{Op::Kind::Blit, alpha};
  op.x0 = static_cast<int>(std::max<long long>(0, x));
  op.y0 = static_cast<int>(std::max<long long>(0, y));
  op.x1 = static_cast<int>(std::min<long long>(w_, static_cast<long long>(x) + cols));
  op.y1 = static_cast<int>(std::min<long long>(h_, static_cast<long long>(y) + image.h));
  if (!clip(op)) return;
  op.image = &image;
  op.x = x;
  op.y = y;
  ops_.push_back(op);
}

void Compositor::warp(const Pixmap& image, const Warp& warp, Tint tint, std::uint8_t alpha) {
  if (alpha == 0 || !warp.valid() || image.empty()) return;
  Op op{Op::Kind::Warp, alpha};
  op.x0 = std::max(0, warp.x);
  op.y0 = std::max(0, warp.y);
  op.x1 = static_cast<int>(std::min<long long>(w_, static_cast<long long>(warp.x) + warp.w));
  op.y1 = static_cast<int>(std::min<long long>(h_, static_cast<long long>(warp.y) + warp.h));
  if (!clip(op)) return;
  op.image = &image;
  op.warp = warp;
  op.tint = tint;
  ops_.push_back(op);
}

Compositor::Area Compositor::queuedBounds(std::size_t first) const {
  Area a{w_, h_, 0, 0};
  for (std::size_t i = first; i < ops_.size(); ++i) {
    a.x0 = std::min(a.x0, ops_[i].x0);
    a.y0 = std::min(a.y0, ops_[i].y0);
    a.x1 = std::max(a.x1, ops_[i].x1);
    a.y1 = std::max(a.y1, ops_[i].y1);
  }
  return a.empty() ? Area{} : a;
}

void Compositor::run(const Output* out) {
  if ((!ops_.empty() || out) && w_ > 0 && h_ > 0) {
    if (static_cast<long long>(w_) * h_ < minPooledPixels_) {
      drawBand(0, h_, out);
    } else {
      const int bands = (h_ + bandRows_ - 1) / bandRows_;
      pool_.run(bands, [this, out](int i) {
        drawBand(i * bandRows_, std::min(h_, (i + 1) * bandRows_), out);
      });
    }
  }
  ops_.clear();
  damage_.clear();
}

// Narrows the pixels [lo, hi) (relative to the warp's rectangle) of its row
// `y` to those whose sample can touch the picture's inked texels.
static void warpRowSpan(const Pixmap& src, const Warp& w, int y, int& lo, int& hi) {
  // Along the row the texel coordinates move by (ia, ib) a pixel; keep the
  // pixels where both lie within a texel of the used part.
  const float py = w.minY + y + 0.5f;
  const float u0 = w.ia * (w.minX + 0.5f) + w.ic * py - 0.5f;
  const float t0 = w.ib * (w.minX + 0.5f) + w.id * py - 0.5f;
  float from = static_cast<float>(lo), to = static_cast<float>(hi);
  auto slab = [&](float start, float step, float min, float max) {
    if (std::abs(step) < 1e-9f) {
      if (!(start > min && start < max)) to = from;  // never inside
      return;
    }
    float a = (min - start) / step, b = (max - start) / step;
    if (a > b) std::swap(a, b);
    from = std::max(from, std::floor(a));
    to = std::min(to, std::ceil(b) + 1);
  };
  if (w.samples == 1) {
    float inkMin = -1, inkMax = static_cast<float>(w.partW);
    if (std::abs(w.ib) < 1e-9f) {
      // Upright: the row samples two texel rows, so only their ink counts.
      const int r0 = static_cast<int>(std::floor(t0));
      int x0 = w.partW, x1 = 0;
      for (int r = r0; r <= r0 + 1; ++r)
        if (r >= 0 && r < w.partH) {
          x0 = std::min(x0, src.rows[static_cast<std::size_t>(r)].x0);
          x1 = std::max(x1, src.rows[static_cast<std::size_t>(r)].x1);
        }
      if (x0 >= x1) {
        hi = lo;
        return;
      }
      inkMin = static_cast<float>(x0) - 1;
      inkMax = static_cast<float>(std::min(x1, w.partW));
    }
    slab(u0, w.ia, inkMin, inkMax);
    slab(t0, w.ib, -1, static_cast<float>(w.partH));
  }
  lo = std::max(lo, static_cast<int>(from));
  hi = std::min(hi, static_cast<int>(to));
  if (hi < lo) hi = lo;
}

// bilinearPixel over the pixels [x0, x1) of row y of an upright warp, blended
// into `d` (the frame row, shifted to the warp's left edge): the same numbers,
// with the texel row and its weight worked out once for the row.
static void uprightRow(const Pixmap& src, const Warp& w, Tint tint, std::uint8_t alpha, int y,
                       int x0, int x1, std::uint32_t* d) {
  const float py = w.minY + y + 0.5f;
  const float t = w.ib * (w.minX + x0 + 0.5f) + w.id * py - 0.5f;
  if (!(t > -1 && t < w.partH)) return;
  const float ft0 = std::floor(t);
  const int t0 = static_cast<int>(ft0);
  const auto wt = static_cast<std::uint32_t>((t - ft0) * 256 + 0.5f);
  const std::uint32_t* r0 = t0 >= 0 ? src.row(t0) : nullptr;
  const std::uint32_t* r1 = t0 + 1 < w.partH ? src.row(t0 + 1) : nullptr;
  const int last = w.partW - 1;
  for (int x = x0; x < x1; ++x) {
    const float px = w.minX + x + 0.5f;
    const float u = w.ia * px + w.ic * py - 0.5f;
    if (!(u > -1 && u < w.partW)) continue;
    const float fu0 = std::floor(u);
    const int u0 = static_cast<int>(fu0);
    const auto wu = static_cast<std::uint32_t>((u - fu0) * 256 + 0.5f);
    const bool inL = u0 >= 0, inR = u0 < last;
    const std::uint32_t p00 = r0 && inL ? r0[u0] : 0u, p10 = r0 && inR ? r0[u0 + 1] : 0u;
    const std::uint32_t p01 = r1 && inL ? r1[u0] : 0u, p11 = r1 && inR ? r1[u0 + 1] : 0u;
    if ((p00 | p10 | p01 | p11) == 0) continue;
    const std::uint32_t w00 = (256 - wu) * (256 - wt), w10 = wu * (256 - wt), w01 = (256 - wu) * wt,
                        w11 = wu * wt;
    auto mixed = [&](int shift) {
      return (((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 +
              ((p01 >> shift) & 0xFF) * w01 + ((p11 >> shift) & 0xFF) * w11 + 32768) >>
             16;
    };
    const std::uint32_t a = mixed(24);
    if (a == 0) continue;
    std::uint32_t r = std::min(a, mixed(16)), g = std::min(a, mixed(8)), b = std::min(a, mixed(0));
    if (!tint.white()) {
      r = (r * tint.r + 127) / 255;
      g = (g * tint.g + 127) / 255;
      b = (b * tint.b + 127) / 255;
    }
    std::uint32_t px32 = (a << 24) | (r << 16) | (g << 8) | b;
    if (alpha != 255) px32 = scale(px32, alpha);
    d[x] = over(d[x], px32);
  }
}

void Compositor::drawOp(const Op& op, int x0, int x1, int y0, int y1) {
  switch (op.kind) {
    case Op::Kind::Fill:
      for (int y = y0; y < y1; ++y) {
        std::uint32_t* d = frame_.data() + static_cast<std::size_t>(y) * w_ + x0;
        if ((op.color >> 24) == 0xFF)
          std::fill_n(d, x1 - x0, op.color);
        else
          loops().blendSolid(d, op.color, x1 - x0);
      }
      break;
    case Op::Kind::Blit: {
      const Pixmap& img = *op.image;
      for (int y = y0; y < y1; ++y) {
        const int sy = y - op.y;
        const Pixmap::Row& r = img.rows[static_cast<std::size_t>(sy)];
        const int lo = std::max(r.x0, x0 - op.x), hi = std::min(r.x1, x1 - op.x);
        if (lo >= hi) continue;
        std::uint32_t* d = frame_.data() + static_cast<std::size_t>(y) * w_ + op.x;
        const std::uint32_t* s = img.row(sy);
        if (op.alpha == 255) {
          const int o0 = std::clamp(r.o0, lo, hi), o1 = std::clamp(r.o1, lo, hi);
          loops().blendRow(d + lo, s + lo, o0 - lo);
          std::memcpy(d + o0, s + o0, sizeof(std::uint32_t) * static_cast<std::size_t>(o1 - o0));
          loops().blendRow(d + o1, s + o1, hi - o1);
        } else {
          loops().blendRowAlpha(d + lo, s + lo, hi - lo, op.alpha);
        }
      }
      break;
    }
    case Op::Kind::Warp:
      for (int y = y0; y < y1; ++y) {
        std::uint32_t* d = frame_.data() + static_cast<std::size_t>(y) * w_;
        int lo = x0 - op.warp.x, hi = x1 - op.warp.x;
        warpRowSpan(*op.image, op.warp, y - op.warp.y, lo, hi);
        lo += op.warp.x;
        hi += op.warp.x;
        // One loop for each kind of sample, so each inlines its own.
        auto blend = [&](auto sample) {
          for (int x = lo; x < hi; ++x) {
            std::uint32_t s = sample(x - op.warp.x, y - op.warp.y);
            if (s == 0) continue;
            if (op.alpha != 255) s = scale(s, op.alpha);
            d[x] = over(d[x], s);
          }
        };
        const Pixmap& img = *op.image;
        const Warp& w = op.warp;
        if (w.direct)
          blend([&](int x, int yy) { return directPixel(img, w, op.tint, x, yy); });
        else if (w.samples == 1 && w.ib == 0 && w.ic == 0)
          uprightRow(img, w, op.tint, op.alpha, y - op.warp.y, lo - op.warp.x, hi - op.warp.x,
                     d + op.warp.x);
        else if (w.samples == 1)
          blend([&](int x, int yy) { return bilinearPixel(img, w, op.tint, x, yy); });
        else
          blend([&](int x, int yy) { return pixels::sample(img, w, op.tint, x, yy); });
      }
      break;
  }
}

void Compositor::drawBand(int y0, int y1, const Output* out) {
  const Area whole{0, 0, w_, h_};
  const Area* areas = damage_.empty() ? &whole : damage_.data();
  const std::size_t count = damage_.empty() ? 1 : damage_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Area& a = areas[i];
    const int top = std::max(y0, a.y0), bottom = std::min(y1, a.y1);
    if (top >= bottom) continue;
    for (const Op& op : ops_) {
      const int t = std::max(top, op.y0), b = std::min(bottom, op.y1);
      const int l = std::max(a.x0, op.x0), r = std::min(a.x1, op.x1);
      if (t < b && l < r) drawOp(op, l, r, t, b);
    }
  }
  if (!out) return;
  for (int y = std::max(y0, out->y0); y < std::min(y1, out->y1); ++y)
    std::memcpy(static_cast<std::uint8_t*>(out->pixels) +
                    static_cast<std::ptrdiff_t>(y - out->y0) * out->pitch,
                frame_.data() + static_cast<std::size_t>(y) * w_, sizeof(std::uint32_t) * w_);
}

}  // namespace bride
