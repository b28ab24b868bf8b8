// Where a turned, scaled or mirrored picture lands on the pixel grid, and the
// colour it gives each pixel there: one texel, one bilinear sample, or a few
// samples a pixel where it is shrunk. A warp resampled into a picture of its
// own draws later as a plain copy, exactly as the warp drawn directly.
#include <algorithm>
#include <cmath>

#include "platform/media/compositor.h"
#include "platform/media/pixel_ops.h"

namespace bride {
namespace {

// Rectangles far beyond any screen are not drawn rather than overflow.
constexpr double kMaxCoordinate = 1 << 24;

}  // namespace

Warp warpFor(int srcW, int srcH, float crop, Vec3 corner, float a, float b, float c, float d) {
  Warp w;
  if (srcW <= 0 || srcH <= 0 || !(crop > 0)) return w;
  const float pw = crop * srcW, ph = static_cast<float>(srcH);
  const float l1 = std::hypot(a, b), l2 = std::hypot(c, d);
  const bool upright = std::abs(b) < 1e-3f * l1 && std::abs(c) < 1e-3f * l2;
  double width, height;
  // Where the rectangle's top left goes before it is snapped to a pixel.
  float left, top;
  if (upright) {
    // Whole pixels, so the picture lands exactly on the grid.
    width = std::max(1.0, std::round(std::abs(static_cast<double>(a) * pw)));
    height = std::max(1.0, std::round(std::abs(static_cast<double>(d) * ph)));
    if (!(width < kMaxCoordinate && height < kMaxCoordinate)) return w;
    // A mirrored picture keeps its true left (or top) edge, as unmirrored.
    left = corner.x + std::min(0.f, a * pw);
    top = corner.y + std::min(0.f, d * ph);
    a = std::copysign(static_cast<float>(width) / pw, a);
    d = std::copysign(static_cast<float>(height) / ph, d);
    b = c = 0;
    w.minX = a < 0 ? -static_cast<float>(width) : 0;
    w.minY = d < 0 ? -static_cast<float>(height) : 0;
  } else {
    const float e1x = a * pw, e1y = b * pw, e2x = c * ph, e2y = d * ph;
    w.minX = std::min({0.f, e1x, e2x, e1x + e2x});
    w.minY = std::min({0.f, e1y, e2y, e1y + e2y});
    width = std::ceil(std::max({0.f, e1x, e2x, e1x + e2x}) - w.minX) + 1;
    height = std::ceil(std::max({0.f, e1y, e2y, e1y + e2y}) - w.minY) + 1;
    if (!(width < kMaxCoordinate && height < kMaxCoordinate)) return w;
    left = corner.x + w.minX;
    top = corner.y + w.minY;
  }
  const float det = a * d - b * c;
  if (!(std::abs(det) >= 1e-6f) || !(std::abs(left) < kMaxCoordinate) ||
      !(std::abs(top) < kMaxCoordinate))
    return w;
  w.x = static_cast<int>(std::lround(left));
  w.y = static_cast<int>(std::lround(top));
  w.w = static_cast<int>(width);
  w.h = static_cast<int>(height);
  w.ia = d / det;
  w.ib = -b / det;
  w.ic = -c / det;
  w.id = a / det;
  const float reach = std::max(std::abs(w.ia) + std::abs(w.ic), std::abs(w.ib) + std::abs(w.id));
  w.samples = std::clamp(static_cast<int>(std::ceil(reach)), 1, 4);
  w.partW = std::max(1, std::min(srcW, static_cast<int>(std::lround(pw))));
  w.partH = srcH;
  w.direct = upright && w.w == w.partW && w.h == w.partH;
  w.flipX = a < 0;
  w.flipY = d < 0;
  return w;
}

std::uint32_t samplePixel(const Pixmap& src, const Warp& w, Tint tint, int x, int y) {
  return pixels::sample(src, w, tint, x, y);
}

void resampleRows(const Pixmap& src, const Warp& warp, Tint tint, Pixmap& out, int y0, int y1) {
  y0 = std::max(0, y0);
  y1 = std::min({y1, out.h, warp.h});
  const int w = std::min(out.w, warp.w);
  for (int y = y0; y < y1; ++y) {
    std::uint32_t* row = out.row(y);
    for (int x = 0; x < w; ++x) row[x] = samplePixel(src, warp, tint, x, y);
  }
  out.scanRows(y0, y1);
}

}  // namespace bride
