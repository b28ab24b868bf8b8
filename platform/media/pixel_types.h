// The plain pixel types the drawing code shares with every front end: a colour
// of four bytes and rectangles in whole and in fractional pixels. Nothing here
// belongs to a windowing library, so the desktop window and the browser page
// draw through the same code.
#pragma once

#include <algorithm>
#include <cstdint>

namespace bride {

// Straight (not premultiplied) 8-bit channels.
struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

// x, y the top left corner; w, h the size (empty when either is at most 0).
struct IntRect {
  int x = 0, y = 0, w = 0, h = 0;
  bool empty() const { return w <= 0 || h <= 0; }
};

struct FloatRect {
  float x = 0, y = 0, w = 0, h = 0;
};

// Where `a` and `b` overlap; empty (and false) when they do not, or when
// either is empty.
inline bool intersect(const IntRect& a, const IntRect& b, IntRect& out) {
  if (a.empty() || b.empty()) {
    out = {};
    return false;
  }
  const int x0 = std::max(a.x, b.x), x1 = std::min(a.x + a.w, b.x + b.w);
  const int y0 = std::max(a.y, b.y), y1 = std::min(a.y + a.h, b.y + b.h);
  out = {x0, y0, x1 - x0, y1 - y0};
  return !out.empty();
}

}  // namespace bride
