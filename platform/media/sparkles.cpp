// Particle glints: their picture, palettes and placing hash.
#include "platform/media/sparkles.h"

#include <algorithm>
#include <cmath>

namespace bride {

float sparkleHash(std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  // Unsigned arithmetic wraps, so the result is the same on every platform. The offsets keep a
  // zero `b` or `c` from zeroing its term.
  std::uint32_t h =
      a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u ^ (c + 0x165667B1u) * 0xC2B2AE3Du;
  h ^= h >> 15;
  h *= 0x2C1B3C6Du;
  h ^= h >> 12;
  h *= 0x297A2D39u;
  h ^= h >> 15;
  // 24 bits fit a float exactly, so both 0 and 1 can come out; an index scaled from this needs a
  // clamp.
  return static_cast<float>(h & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

std::vector<Rgba8> sparkleColors(std::string_view name) {
  if (name == "gold") return {{255, 214, 102, 255}, {255, 236, 170, 255}, {255, 255, 235, 255}};
  if (name == "white") return {{255, 255, 255, 255}, {240, 244, 255, 255}};
  if (name == "blue") return {{150, 200, 255, 255}, {210, 232, 255, 255}, {255, 255, 255, 255}};
  if (name == "rainbow")
    return {{255, 120, 150, 255}, {255, 210, 110, 255}, {140, 220, 160, 255}, {140, 180, 255, 255}};
  // Unknown names end here, so the list is never empty.
  return {{255, 150, 190, 255}, {255, 214, 102, 255}, {255, 255, 255, 255}};
}

Pixmap makeSparkle(int n) {
  // A negative size would become a huge allocation once cast.
  n = std::max(n, 0);
  std::vector<std::uint32_t> px(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int y = 0; y < n; ++y) {
    std::uint32_t* row = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(n);
    for (int x = 0; x < n; ++x) {
      // Sampled at pixel centres, which keeps the picture symmetric: for n = 4, dx runs -0.75,
      // -0.25, 0.25, 0.75.
      float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      float r = std::sqrt(dx * dx + dy * dy);
      float glow = std::max(0.f, 1 - r);
      glow = glow * glow * 0.8f;
      // Each ray fades out a ninth of the half-width off its axis.
      float ray = std::max(0.f, 1 - std::abs(dx) * 9) * std::max(0.f, 1 - std::abs(dy)) +
                  std::max(0.f, 1 - std::abs(dy) * 9) * std::max(0.f, 1 - std::abs(dx));
      float a = std::min(1.f, glow + ray * 0.9f);
      // Only alpha varies: 0.5 gives 0x80FFFFFF, not premultiplied.
      row[x] = (static_cast<std::uint32_t>(std::lround(a * 255)) << 24) | 0xFFFFFFu;
    }
  }
  return Pixmap::fromArgb(px.data(), n, n, n);
}

}  // namespace bride
