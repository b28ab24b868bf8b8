// The compositor's frame: operations queued and clipped, then drawn band by
// band in the row loops below. Colours stay premultiplied from the moment a
// picture is made, so laying one over the frame is a multiply and an add per
// channel; the frame itself is always opaque.
#include "platform/media/compositor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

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
  // The picture's pixel is faded before it is laid over, so its reduced alpha also decides how
  // much of the frame stays.
  for (int i = 0; i < n; ++i) d[i] = over(d[i], scale(s[i], alpha));
}
BRIDE_ALWAYS_INLINE void blendSolidBody(std::uint32_t* __restrict d, std::uint32_t c, int n) {
  // The colour is premultiplied, so its channels are at most its alpha, and the frame's share is
  // scaled by the rest: the sum fits a byte without a clamp. With alpha 128, keep is 127; a white
  // channel of 255 becomes 127, and adding 128 gives 255 again.
  const std::uint32_t keep = 255 - (c >> 24);
  for (int i = 0; i < n; ++i) d[i] = c + scale(d[i], keep);
}

// One set of row loops for one instruction set. Both sets are built from the same inlined bodies,
// so a change to a body reaches both.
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
// The attribute lets the compiler use AVX2 in this function and in the body inlined here, so it
// may be entered only after the processor test in loops().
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

// The table is a function-local static: the language initialises it once even when several band
// threads arrive together, and later calls just read it.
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

// Scaling an opaque word by the alpha sets the alpha byte and premultiplies the colours in one
// step. Red 200 at alpha 128 gives red 100 and an alpha byte of 128.
std::uint32_t premultiplied(Rgba8 c) {
  return scale(0xFF000000u | (std::uint32_t{c.r} << 16) | (std::uint32_t{c.g} << 8) | c.b, c.a);
}

}  // namespace

// The calling thread counts as one worker, so the helpers are one fewer than the cores, at most
// seven. hardware_concurrency() may return 0 when it can't tell; the clamp turns the resulting -1
// into no helpers.
Compositor::Compositor() : bandRows_(16) {
  const int cores = static_cast<int>(std::thread::hardware_concurrency());
  pool_.setHelpers(std::clamp(cores - 1, 0, 7));
}

// At least one row per band, since run() divides by it. Setting the pixel threshold to 0 also
// sends small frames through the pool from here on, whatever kSerialPixels says.
void Compositor::setBands(int rows, int helpers) {
  bandRows_ = std::max(1, rows);
  pool_.setHelpers(helpers);
  minPooledPixels_ = 0;
}

// The size has to be set before clearClip() and fill(), which both cut to it. The background is
// queued as an ordinary first operation with its alpha forced to 255, which is what makes the
// frame opaque. A pending damage list is left alone; run() is what clears it.
void Compositor::begin(int width, int height, Rgba8 background) {
  w_ = std::max(0, width);
  h_ = std::max(0, height);
  frame_.resize(static_cast<std::size_t>(w_) * static_cast<std::size_t>(h_));
  ops_.clear();
  clearClip();
  background.a = 255;
  fill(0, 0, w_, h_, background);
}

// The clip is applied as operations are queued, so those already in the list keep their bounds. A
// rectangle outside the frame may come out inverted, such as x0 = 120 and x1 = 100 on a frame 100
// wide; clip() then rejects whatever is queued.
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
  // The bounds are settled before the colour is converted, and a fill that is clear or clipped
  // away never enters the queue.
  if (color.a == 0 || !clip(op)) return;
  op.color = premultiplied(color);
  ops_.push_back(op);
}

// Asking for more columns than the picture has is cut to its width, and a count of zero or less
// draws nothing. The cut at the right is carried by op.x1 alone; drawOp() doesn't know the column
// count.
void Compositor::blit(const Pixmap& image, int x, int y, int cols, std::uint8_t alpha) {
  cols = std::min(cols, image.w);
  if (alpha == 0 || cols <= 0 || image.h <= 0) return;
  Op op{Op::Kind::Blit, alpha};
  op.x0 = static_cast<int>(std::max<long long>(0, x));
  op.y0 = static_cast<int>(std::max<long long>(0, y));
  // The sum is done in 64 bits, so a picture placed near the end of the int range is clipped
  // instead of overflowing.
  op.x1 = static_cast<int>(std::min<long long>(w_, static_cast<long long>(x) + cols));
  op.y1 = static_cast<int>(std::min<long long>(h_, static_cast<long long>(y) + image.h));
  if (!clip(op)) return;
  op.image = &image;
  // The position is stored unclipped, because drawOp() finds the source column as the frame column
  // less op.x. At x = -10 the bounds start at 0 and the first column read is 10.
  op.x = x;
  op.y = y;
  ops_.push_back(op);
}

// The warp is copied into the operation but the picture is kept by pointer. The copy keeps its own
// unclipped rectangle, since sampling is relative to that corner and not to the clipped bounds.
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

Compositor::Area Compositor::queuedBounds(std::size_t first, std::size_t end) const {
  // Starts inside out, so the first operation sets all four sides. If there is none, the area
  // stays empty and is returned as zeros. The result is a bounding box and can include pixels
  // between operations that none of them touches.
  Area a{w_, h_, 0, 0};
  for (std::size_t i = first; i < std::min(end, ops_.size()); ++i) {
    a.x0 = std::min(a.x0, ops_[i].x0);
    a.y0 = std::min(a.y0, ops_[i].y0);
    a.x1 = std::max(a.x1, ops_[i].x1);
    a.y1 = std::max(a.y1, ops_[i].y1);
  }
  return a.empty() ? Area{} : a;
}

void Compositor::run(const Output* out) {
  // With an empty queue there is still work if an output is given: its rows are copied from the
  // frame as it stands.
  if ((!ops_.empty() || out) && w_ > 0 && h_ > 0) {
    if (static_cast<long long>(w_) * h_ < minPooledPixels_) {
      drawBand(0, h_, out);
    } else {
      // Rounded up so that a short last band is kept: 100 rows in bands of 16 make (100 + 15) / 16
      // = 7 bands, the last being rows 96 to 99. Bands share no rows, so threads write to separate
      // parts of the frame.
      const int bands = (h_ + bandRows_ - 1) / bandRows_;
      pool_.run(bands, [this, out](int i) {
        drawBand(i * bandRows_, std::min(h_, (i + 1) * bandRows_), out);
      });
    }
  }
  // Cleared even when nothing was drawn, so neither the queue nor the damage carries over into the
  // next frame.
  ops_.clear();
  damage_.clear();
}

// Narrows the pixels [lo, hi) (relative to the warp's rectangle) of its row
// `y` to those whose sample can touch the picture's inked texels.
static void warpRowSpan(const Pixmap& src, const Warp& w, int y, int& lo, int& hi) {
  // Along the row the texel coordinates move by (ia, ib) a pixel; keep the
  // pixels where both lie within a texel of the used part.
  const float py = w.minY + y + 0.5f;
  // Texel coordinates at the rectangle's first column. The 0.5 added takes the pixel's centre, and
  // the 0.5 taken off puts whole numbers on texel centres, so the fraction serves directly as the
  // blend weight.
  const float u0 = w.ia * (w.minX + 0.5f) + w.ic * py - 0.5f;
  const float t0 = w.ib * (w.minX + 0.5f) + w.id * py - 0.5f;
  float from = static_cast<float>(lo), to = static_cast<float>(hi);
  // Narrows [from, to) to the columns where start + column * step lies between min and max. A step
  // of almost zero would make the division useless, so there the whole row is either kept or
  // dropped.
  auto slab = [&](float start, float step, float min, float max) {
    if (std::abs(step) < 1e-9f) {
      if (!(start > min && start < max)) to = from;  // never inside
      return;
    }
    float a = (min - start) / step, b = (max - start) / step;
    // A mirrored or turned picture can have a negative step, which yields the two crossings in
    // reverse order.
    if (a > b) std::swap(a, b);
    // Rounded outwards, so float error can't cut off an edge pixel. A column too many does no
    // harm, since the samplers test the bounds themselves.
    from = std::max(from, std::floor(a));
    to = std::min(to, std::ceil(b) + 1);
  };
  // A picture sampled several times per axis skips the narrowing and keeps the span it came with.
  if (w.samples == 1) {
    float inkMin = -1, inkMax = static_cast<float>(w.partW);
    if (std::abs(w.ib) < 1e-9f) {
      // Upright: the row samples two texel rows, so only their ink counts.
      const int r0 = static_cast<int>(std::floor(t0));
      // Starts as an empty span, so if both texel rows lie outside the used part the row is
      // dropped below. The ink bounds come from scanRows(), which must have run after the last
      // change to the pixels.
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
      // One texel wider on the left, because a sample between two texels blends both. With ink in
      // [10, 20), a sample at 9.5 already takes half of texel 10, while one at 20 takes nothing
      // from texel 19.
      inkMin = static_cast<float>(x0) - 1;
      inkMax = static_cast<float>(std::min(x1, w.partW));
    }
    slab(u0, w.ia, inkMin, inkMax);
    slab(t0, w.ib, -1, static_cast<float>(w.partH));
  }
  lo = std::max(lo, static_cast<int>(from));
  hi = std::min(hi, static_cast<int>(to));
  // Crossed bounds become an empty span, so the loops that follow do nothing.
  if (hi < lo) hi = lo;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define BRIDE_AVX2 __attribute__((target("avx2"), always_inline)) static inline

// Every channel of p times k / 255, rounded: pixels::scale, lane by lane.
BRIDE_AVX2 __m256i scale8(__m256i p, __m256i k) {
  // Two channels share a 32-bit lane, 16 bits for each. The largest product, 255 * 255 + 128 =
  // 65153, still fits, so nothing carries into the neighbour.
  const __m256i rbMask = _mm256_set1_epi32(0x00FF00FF), half = _mm256_set1_epi32(0x00800080);
  __m256i rb = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_and_si256(p, rbMask), k), half);
  rb = _mm256_and_si256(
      _mm256_srli_epi32(_mm256_add_epi32(rb, _mm256_and_si256(_mm256_srli_epi32(rb, 8), rbMask)),
                        8),
      rbMask);
  // Alpha and green are moved down for the multiplication. Their results end up in the high byte
  // of each half, which is where they belong, so they are masked and not shifted back.
  __m256i ag = _mm256_add_epi32(
      _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p, 8), rbMask), k), half);
  ag = _mm256_and_si256(_mm256_add_epi32(ag, _mm256_and_si256(_mm256_srli_epi32(ag, 8), rbMask)),
                        _mm256_set1_epi32(static_cast<int>(0xFF00FF00u)));
  return _mm256_or_si256(rb, ag);
}

// One channel of four texels weighted and summed, rounded to 8 bits.
BRIDE_AVX2 __m256i mixed8(const __m256i (&p)[4], const __m256i (&wgt)[4], int shift) {
  const __m256i byte = _mm256_set1_epi32(0xFF);
  // Half of 65536, which is what the four weights add up to, so the shift by 16 rounds to nearest.
  __m256i sum = _mm256_set1_epi32(32768);
  for (int i = 0; i < 4; ++i)
    sum = _mm256_add_epi32(
        sum, _mm256_mullo_epi32(_mm256_and_si256(_mm256_srli_epi32(p[i], shift), byte), wgt[i]));
  return _mm256_srli_epi32(sum, 16);
}

BRIDE_AVX2 __m256i gather8(const std::uint32_t* row, __m256i index, __m256i mask) {
  // A null row stands for clear texels beyond the picture. Lanes whose mask is off are not loaded
  // and come out zero, so an index of -1 or one past the edge is never read.
  if (!row) return _mm256_setzero_si256();
  return _mm256_mask_i32gather_epi32(_mm256_setzero_si256(), reinterpret_cast<const int*>(row),
                                     index, mask, 4);
}

// A channel times a tint channel / 255, rounded: (c * k + 127) / 255 exactly,
// the division done as (v + 1 + (v >> 8)) >> 8, which equals it for every v
// up to 255 * 255 + 127.
BRIDE_AVX2 __m256i tinted8(__m256i c, int k) {
  const __m256i v =
      _mm256_add_epi32(_mm256_mullo_epi32(c, _mm256_set1_epi32(k)), _mm256_set1_epi32(127));
  return _mm256_srli_epi32(
      _mm256_add_epi32(_mm256_add_epi32(v, _mm256_set1_epi32(1)), _mm256_srli_epi32(v, 8)), 8);
}

// Eight pixels of uprightRow at a time: the same float steps to each texel
// column (no fused multiply-add, as the plain loop has none) and the same
// integer blend, so the pixels come out identical. Returns the first pixel it
// left to the plain loop.
__attribute__((target("avx2"))) static int uprightRowAvx2(const Warp& w, Tint tint,
                                                          std::uint8_t alpha, float py,
                                                          std::uint32_t wt, const std::uint32_t* r0,
                                                          const std::uint32_t* r1, int x0, int x1,
                                                          std::uint32_t* d) {
  const __m256 minX = _mm256_set1_ps(w.minX), half = _mm256_set1_ps(0.5f);
  const __m256 ia = _mm256_set1_ps(w.ia), icpy = _mm256_set1_ps(w.ic * py);
  const __m256 below = _mm256_set1_ps(-1), width = _mm256_set1_ps(static_cast<float>(w.partW));
  const __m256 k256 = _mm256_set1_ps(256);
  const __m256i zero = _mm256_setzero_si256(), last = _mm256_set1_epi32(w.partW - 1);
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i w256 = _mm256_set1_epi32(256), wtv = _mm256_set1_epi32(static_cast<int>(wt));
  const __m256i k255 = _mm256_set1_epi32(255), kAlpha = _mm256_set1_epi32(alpha);
  const __m256i nt = _mm256_sub_epi32(w256, wtv);
  int x = x0;
  // Takes full groups of eight; the up to seven pixels left over go to the plain loop through the
  // returned column.
  for (; x + 8 <= x1; x += 8) {
    const __m256 xs = _mm256_cvtepi32_ps(_mm256_add_epi32(_mm256_set1_epi32(x), lane));
    const __m256 px = _mm256_add_ps(_mm256_add_ps(minX, xs), half);
    const __m256 u = _mm256_sub_ps(_mm256_add_ps(_mm256_mul_ps(ia, px), icpy), half);
    const __m256i in = _mm256_castps_si256(
        _mm256_and_ps(_mm256_cmp_ps(u, below, _CMP_GT_OQ), _mm256_cmp_ps(u, width, _CMP_LT_OQ)));
    const __m256 fu0 = _mm256_floor_ps(u);
    const __m256i u0 = _mm256_cvttps_epi32(fu0);
    // Rounded to a weight from 0 to 256, both included: a fraction of 0.999 becomes 256, and the
    // left texel's share is then 0.
    const __m256i wu =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(u, fu0), k256), half));
    // The left and right texels are tested separately so the picture's edges fade out. At u =
    // -0.5, u0 is -1: the right lane reads texel 0 with weight 128 and the left one counts as
    // clear.
    const __m256i inL = _mm256_andnot_si256(_mm256_cmpgt_epi32(zero, u0), in);
    const __m256i inR = _mm256_and_si256(_mm256_cmpgt_epi32(last, u0), in);
    const __m256i p[4] = {gather8(r0, u0, inL), gather8(r0 ? r0 + 1 : nullptr, u0, inR),
                          gather8(r1, u0, inL), gather8(r1 ? r1 + 1 : nullptr, u0, inR)};
    const __m256i nu = _mm256_sub_epi32(w256, wu);
    const __m256i wgt[4] = {_mm256_mullo_epi32(nu, nt), _mm256_mullo_epi32(wu, nt),
                            _mm256_mullo_epi32(nu, wtv), _mm256_mullo_epi32(wu, wtv)};
    const __m256i a = mixed8(p, wgt, 24);
    // Colours are held to at most the alpha. Blending relies on that, as a larger value could
    // spill over into the next channel.
    __m256i r = _mm256_min_epu32(a, mixed8(p, wgt, 16)), g = _mm256_min_epu32(a, mixed8(p, wgt, 8)),
            b = _mm256_min_epu32(a, mixed8(p, wgt, 0));
    // A white tint gives back the same numbers, so skipping it just saves work. Tinting leaves the
    // alpha alone.
    if (!tint.white()) {
      r = tinted8(r, tint.r);
      g = tinted8(g, tint.g);
      b = tinted8(b, tint.b);
    }
    __m256i s = _mm256_or_si256(_mm256_or_si256(_mm256_slli_epi32(a, 24), _mm256_slli_epi32(r, 16)),
                                _mm256_or_si256(_mm256_slli_epi32(g, 8), b));
    if (alpha != 255) s = scale8(s, kAlpha);
    // over(): a clear sample leaves the pixel as it is by the arithmetic alone.
    auto* at = reinterpret_cast<__m256i*>(d + x);
    const __m256i keep = _mm256_sub_epi32(k255, _mm256_srli_epi32(s, 24));
    _mm256_storeu_si256(at, _mm256_add_epi32(s, scale8(_mm256_loadu_si256(at), keep)));
  }
  return x;
}

bool haveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#endif

// bilinearPixel over the pixels [x0, x1) of row y of an upright warp, blended
// into `d` (the frame row, shifted to the warp's left edge): the same numbers,
// with the texel row and its weight worked out once for the row.
static void uprightRow(const Pixmap& src, const Warp& w, Tint tint, std::uint8_t alpha, int y,
                       int x0, int x1, std::uint32_t* d) {
  const float py = w.minY + y + 0.5f;
  // The caller comes here only when ib is 0, so the texel row doesn't depend on the column and one
  // value of t serves the whole row.
  const float t = w.ib * (w.minX + x0 + 0.5f) + w.id * py - 0.5f;
  // Written as a negated test so that a NaN is turned away too.
  if (!(t > -1 && t < w.partH)) return;
  const float ft0 = std::floor(t);
  const int t0 = static_cast<int>(ft0);
  // At t = -0.25 the floor is -1 and the weight is 0.75 * 256 = 192: the row above the picture is
  // clear, and texel row 0 shows at three quarters.
  const auto wt = static_cast<std::uint32_t>((t - ft0) * 256 + 0.5f);
  const std::uint32_t* r0 = t0 >= 0 ? src.row(t0) : nullptr;
  const std::uint32_t* r1 = t0 + 1 < w.partH ? src.row(t0 + 1) : nullptr;
  // The edge is that of the used part, so in a cropped picture the texels past partW count as
  // clear even though they exist.
  const int last = w.partW - 1;
#if defined(__x86_64__) && defined(__GNUC__)
  // The eight-wide loop moves x0 on past what it drew, and the loop below finishes the row. The
  // two must be changed together, or pixels would differ by their place in the row.
  if (haveAvx2()) x0 = uprightRowAvx2(w, tint, alpha, py, wt, r0, r1, x0, x1, d);
#endif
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
    // The weights are products of two that each sum to 256, so together they make 65536. With wu =
    // 64 and wt = 128 they are 24576, 8192, 24576 and 8192.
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
        // An opaque colour replaces the pixels, so the frame needn't be read.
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
        // The ink and the requested columns are intersected in the picture's own columns. The
        // pointer d below is shifted by op.x, so one index serves both the source and the frame
        // row.
        const int lo = std::max(r.x0, x0 - op.x), hi = std::min(r.x1, x1 - op.x);
        if (lo >= hi) continue;
        std::uint32_t* d = frame_.data() + static_cast<std::size_t>(y) * w_ + op.x;
        const std::uint32_t* s = img.row(sy);
        if (op.alpha == 255) {
          // The row is drawn in three pieces: blended, copied, blended. Clamping keeps them in
          // order when the opaque run lies elsewhere: with lo = 0, hi = 10 and a run of [20, 30),
          // both ends become 10, the first blend draws everything and the copy is empty.
          const int o0 = std::clamp(r.o0, lo, hi), o1 = std::clamp(r.o1, lo, hi);
          loops().blendRow(d + lo, s + lo, o0 - lo);
          std::memcpy(d + o0, s + o0, sizeof(std::uint32_t) * static_cast<std::size_t>(o1 - o0));
          loops().blendRow(d + o1, s + o1, hi - o1);
        } else {
          // With a fade on top no pixel is opaque any more, so the solid run can't be copied and
          // the entire span is blended.
          loops().blendRowAlpha(d + lo, s + lo, hi - lo, op.alpha);
        }
      }
      break;
    }
    case Op::Kind::Warp:
      for (int y = y0; y < y1; ++y) {
        std::uint32_t* d = frame_.data() + static_cast<std::size_t>(y) * w_;
        int lo = x0 - op.warp.x, hi = x1 - op.warp.x;
        // Works in columns of the warp's own rectangle, so the bounds are shifted there and back.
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

// Errs towards false: a warp is refused without a look at its pixels. A false answer costs some
// extra drawing, whereas a wrong true would leave out operations that still show.
bool Compositor::coversOpaquely(const Op& op, int x0, int x1, int y0, int y1) const {
  if (op.x0 > x0 || op.x1 < x1 || op.y0 > y0 || op.y1 < y1) return false;
  switch (op.kind) {
    case Op::Kind::Fill:
      return (op.color >> 24) == 0xFF;
    case Op::Kind::Blit:
      if (op.alpha != 255) return false;
      for (int y = y0; y < y1; ++y) {
        const Pixmap::Row& r = op.image->rows[static_cast<std::size_t>(y - op.y)];
        // The row's longest opaque run has to span the wanted columns, converted here to the
        // picture's columns.
        if (r.o0 > x0 - op.x || r.o1 < x1 - op.x) return false;
      }
      return true;
    case Op::Kind::Warp:
      return false;
  }
  return false;
}

// One operation must cover the area alone; two that each cover half of it don't count. An empty
// area counts as covered.
bool Compositor::covers(std::size_t first, std::size_t end, const Area& a) const {
  if (a.empty()) return true;
  for (std::size_t k = first; k < std::min(end, ops_.size()); ++k)
    if (coversOpaquely(ops_[k], a.x0, a.x1, a.y0, a.y1)) return true;
  return false;
}

std::pair<int, int> Compositor::coveredRows(std::size_t first, std::size_t end,
                                            const Area& a) const {
  std::pair<int, int> best{a.y0, a.y0};
  for (std::size_t k = first; k < std::min(end, ops_.size()); ++k) {
    const Op& op = ops_[k];
    if (op.x0 > a.x0 || op.x1 < a.x1) continue;
    // `run` is where the current stretch of covered rows began, and a row that fails moves it to
    // the row after. If rows 2 to 5 are covered, rows 0 and 1 push it to 2 and row 5 records {2,
    // 6}. Stretches from different operations aren't joined, and on a tie the first found stays.
    for (int y = std::max(a.y0, op.y0), run = y; y < std::min(a.y1, op.y1); ++y) {
      if (!coversOpaquely(op, a.x0, a.x1, y, y + 1))
        run = y + 1;
      else if (y + 1 - run > best.second - best.first)
        best = {run, y + 1};
    }
  }
  return best;
}

void Compositor::drawBand(int y0, int y1, const Output* out) {
  const Area whole{0, 0, w_, h_};
  const Area* areas = damage_.empty() ? &whole : damage_.data();
  const std::size_t count = damage_.empty() ? 1 : damage_.size();
  for (std::size_t i = 0; i < count; ++i) {
    const Area& a = areas[i];
    // Covering is judged on the damaged part of this band, so neighbouring bands may start from
    // different operations and still produce the same pixels.
    const int top = std::max(y0, a.y0), bottom = std::min(y1, a.y1);
    if (top >= bottom) continue;
    // What an opaque operation covers whole, the ones before it never show
    // (a backdrop hides the frame's clear colour).
    std::size_t from = ops_.size();
    while (from > 0 && !coversOpaquely(ops_[from - 1], a.x0, a.x1, top, bottom)) --from;
    // The search stops one past the covering operation, so this steps back onto it. With five
    // queued and number 3 covering, it stops at 4 and drawing starts at 3. If none covers, it
    // stays at 0 and the entire queue is drawn.
    if (from > 0) --from;
    for (std::size_t k = from; k < ops_.size(); ++k) {
      const Op& op = ops_[k];
      // drawOp() indexes picture rows without checks, so it is handed only the overlap of the
      // operation with the area, and not called when that is empty.
      const int t = std::max(top, op.y0), b = std::min(bottom, op.y1);
      const int l = std::max(a.x0, op.x0), r = std::min(a.x1, op.x1);
      if (t < b && l < r) drawOp(op, l, r, t, b);
    }
  }
  if (!out) return;
  // Full frame rows are copied, not just the damaged parts, so the output also receives the pixels
  // kept from earlier runs.
  for (int y = std::max(y0, out->y0); y < std::min(y1, out->y1); ++y)
    std::memcpy(static_cast<std::uint8_t*>(out->pixels) +
                    static_cast<std::ptrdiff_t>(y - out->y0) * out->pitch,
                frame_.data() + static_cast<std::size_t>(y) * w_, sizeof(std::uint32_t) * w_);
}

}  // namespace bride
