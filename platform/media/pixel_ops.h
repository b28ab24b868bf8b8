// The pixel arithmetic the compositor's pictures share: premultiplied
// colours scaled and laid over one another, and the colour a warped picture
// gives a pixel (the texel straight under it, one bilinear sample, or a few
// where it is shrunk). Kept inline so each drawing loop compiles its own copy.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/media/compositor.h"

#ifndef BRIDE_ALWAYS_INLINE
#define BRIDE_ALWAYS_INLINE inline __attribute__((always_inline))
#endif

namespace bride::pixels {

// Every channel of p times k / 255, rounded, two channels to a multiply.
inline std::uint32_t scale(std::uint32_t p, std::uint32_t k) {
  std::uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
  rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
  std::uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
  ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
  return rb | ag;
}

// Premultiplied `s` over `d`. A channel never exceeds its alpha, so the sum
// cannot carry into the next one.
inline std::uint32_t over(std::uint32_t d, std::uint32_t s) {
  return s + scale(d, 255 - (s >> 24));
}

// The texel under the pixel of an upright picture at its size, perhaps mirrored.
BRIDE_ALWAYS_INLINE std::uint32_t directPixel(const Pixmap& src, const Warp& w, Tint tint, int x,
                                              int y) {
  const int u = w.flipX ? w.w - 1 - x : x, t = w.flipY ? w.h - 1 - y : y;
  if (u < 0 || t < 0 || u >= w.partW || t >= w.partH) return 0;
  const std::uint32_t p = src.row(t)[u];
  if (tint.white() || p == 0) return p;
  return (p & 0xFF000000u) | (scale(p, tint.r) & 0x00FF0000u) | (scale(p, tint.g) & 0x0000FF00u) |
         (scale(p, tint.b) & 0x000000FFu);
}

// One bilinear sample at the pixel's centre, in integer arithmetic: the
// weights in 1/256ths. Texels outside the picture's used part are clear.
BRIDE_ALWAYS_INLINE std::uint32_t bilinearPixel(const Pixmap& src, const Warp& w, Tint tint, int x,
                                                int y) {
  const float px = w.minX + x + 0.5f, py = w.minY + y + 0.5f;
  const float u = w.ia * px + w.ic * py - 0.5f, t = w.ib * px + w.id * py - 0.5f;
  if (!(u > -1 && t > -1 && u < w.partW && t < w.partH)) return 0;
  const float fu0 = std::floor(u), ft0 = std::floor(t);
  const int u0 = static_cast<int>(fu0), t0 = static_cast<int>(ft0);
  const auto wu = static_cast<std::uint32_t>((u - fu0) * 256 + 0.5f);
  const auto wt = static_cast<std::uint32_t>((t - ft0) * 256 + 0.5f);
  auto texel = [&](int uu, int tt) -> std::uint32_t {
    return static_cast<unsigned>(uu) < static_cast<unsigned>(w.partW) &&
                   static_cast<unsigned>(tt) < static_cast<unsigned>(w.partH)
               ? src.row(tt)[uu]
               : 0u;
  };
  const std::uint32_t p00 = texel(u0, t0), p10 = texel(u0 + 1, t0), p01 = texel(u0, t0 + 1),
                      p11 = texel(u0 + 1, t0 + 1);
  if ((p00 | p10 | p01 | p11) == 0) return 0;
  const std::uint32_t w00 = (256 - wu) * (256 - wt), w10 = wu * (256 - wt), w01 = (256 - wu) * wt,
                      w11 = wu * wt;
  auto mixed = [&](int shift) {
    return (((p00 >> shift) & 0xFF) * w00 + ((p10 >> shift) & 0xFF) * w10 +
            ((p01 >> shift) & 0xFF) * w01 + ((p11 >> shift) & 0xFF) * w11 + 32768) >>
           16;
  };
  const std::uint32_t alpha = mixed(24);
  if (alpha == 0) return 0;
  std::uint32_t r = std::min(alpha, mixed(16)), g = std::min(alpha, mixed(8)),
                b = std::min(alpha, mixed(0));
  if (!tint.white()) {
    r = (r * tint.r + 127) / 255;
    g = (g * tint.g + 127) / 255;
    b = (b * tint.b + 127) / 255;
  }
  return (alpha << 24) | (r << 16) | (g << 8) | b;
}

// The colour of pixel (x, y) of the warp's rectangle: samplePixel, inline
// for the drawing loops.
BRIDE_ALWAYS_INLINE std::uint32_t sample(const Pixmap& src, const Warp& w, Tint tint, int x,
                                         int y) {
  if (w.direct) return directPixel(src, w, tint, x, y);
  if (w.samples == 1) return bilinearPixel(src, w, tint, x, y);
  const int n = w.samples;
  // The pixel's centre, to leave pixels well clear of the picture at once.
  {
    const float cx = w.minX + x + 0.5f, cy = w.minY + y + 0.5f;
    const float u = w.ia * cx + w.ic * cy, t = w.ib * cx + w.id * cy;
    const float m = static_cast<float>(n) + 1;
    if (u < -m || t < -m || u > w.partW + m || t > w.partH + m) return 0;
  }
  // Sums of premultiplied channels: alpha, red, green, blue.
  float acc[4] = {0, 0, 0, 0};
  auto texel = [&](int u, int t, float weight) {
    if (u < 0 || t < 0 || u >= w.partW || t >= w.partH || weight <= 0) return;
    const std::uint32_t p = src.row(t)[u];
    acc[0] += static_cast<float>(p >> 24) * weight;
    acc[1] += static_cast<float>((p >> 16) & 0xFF) * weight;
    acc[2] += static_cast<float>((p >> 8) & 0xFF) * weight;
    acc[3] += static_cast<float>(p & 0xFF) * weight;
  };
  // Bilinear, with a few samples a pixel where the picture is shrunk.
  for (int sy = 0; sy < n; ++sy)
    for (int sx = 0; sx < n; ++sx) {
      const float px = w.minX + x + (sx + 0.5f) / n, py = w.minY + y + (sy + 0.5f) / n;
      const float u = w.ia * px + w.ic * py - 0.5f, t = w.ib * px + w.id * py - 0.5f;
      const float fu0 = std::floor(u), ft0 = std::floor(t);
      const int u0 = static_cast<int>(fu0), t0 = static_cast<int>(ft0);
      const float fu = u - fu0, ft = t - ft0;
      texel(u0, t0, (1 - fu) * (1 - ft));
      texel(u0 + 1, t0, fu * (1 - ft));
      texel(u0, t0 + 1, (1 - fu) * ft);
      texel(u0 + 1, t0 + 1, fu * ft);
    }
  const float count = static_cast<float>(n * n);
  const float cover = acc[0] / count;
  if (cover < 0.5f) return 0;
  const auto alpha = static_cast<std::uint32_t>(std::min(255.f, cover + 0.5f));
  auto ch = [&](float sum, std::uint8_t k) {
    return std::min(alpha, static_cast<std::uint32_t>(sum / count * k / 255.f + 0.5f));
  };
  return (alpha << 24) | (ch(acc[1], tint.r) << 16) | (ch(acc[2], tint.g) << 8) |
         ch(acc[3], tint.b);
}

}  // namespace bride::pixels
