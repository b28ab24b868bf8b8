// The sprite painter's drawing layer: shapes as signed distances (negative
// inside) in a design space of the caller's choosing, filled with smooth
// anti-aliased edges onto a float canvas that becomes an RGBA32 surface.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "art/sprite_art.h"

namespace bride::art {

struct V2 {
  float x = 0, y = 0;
};
inline V2 operator+(V2 a, V2 b) {
  return {a.x + b.x, a.y + b.y};
}
inline V2 operator-(V2 a, V2 b) {
  return {a.x - b.x, a.y - b.y};
}
inline V2 operator*(V2 a, float k) {
  return {a.x * k, a.y * k};
}
inline V2 operator/(V2 a, float k) {
  return {a.x / k, a.y / k};
}
inline float dot(V2 a, V2 b) {
  return a.x * b.x + a.y * b.y;
}
inline float length(V2 a) {
  return std::sqrt(dot(a, a));
}
inline V2 lerp(V2 a, V2 b, float t) {
  return a + (b - a) * t;
}
inline float clamp01(float v) {
  return v < 0 ? 0 : (v > 1 ? 1 : v);
}
inline float smooth(float e0, float e1, float v) {
  float t = clamp01((v - e0) / (e1 - e0));
  return t * t * (3 - 2 * t);
}

// Straight (not premultiplied) colour, each channel 0..1.
struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;
};
Rgba mix(Rgba a, Rgba b, float t);
Rgba lighten(Rgba c, float t);
Rgba darken(Rgba c, float t);
Rgba withAlpha(Rgba c, float a);
float luminance(Rgba c);
inline const Rgba kWhite{1, 1, 1, 1};
inline const Rgba kBlack{0, 0, 0, 1};

struct Box {
  float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool empty() const { return x1 <= x0 || y1 <= y0; }
  Box grown(float r) const { return {x0 - r, y0 - r, x1 + r, y1 + r}; }
  V2 center() const { return {(x0 + x1) / 2, (y0 + y1) / 2}; }
  float width() const { return x1 - x0; }
  float height() const { return y1 - y0; }
};
Box unite(Box a, Box b);
Box intersect(Box a, Box b);

// A region: its signed distance and a box it lies within.
struct Shape {
  std::function<float(V2)> d;
  Box box;
  float operator()(V2 p) const { return d(p); }
};

Shape circle(V2 c, float r);
Shape ellipse(V2 c, float rx, float ry);
Shape rect(Box b, float radius = 0);
Shape capsule(V2 a, V2 b, float ra, float rb);
Shape polygon(std::vector<V2> pts);
Shape polyline(std::vector<V2> pts, float halfWidth);
Shape heart(Box b);
Shape star(V2 c, float outer, float inner, int points, float rotation = 0);
// Everything with y greater (lower on the sprite) than the curve through
// `pts`, whose x must increase.
Shape belowCurve(std::vector<V2> pts);
Shape aboveCurve(std::vector<V2> pts);

Shape operator|(const Shape& a, const Shape& b);  // union
Shape operator&(const Shape& a, const Shape& b);  // intersection
Shape operator-(const Shape& a, const Shape& b);  // difference
Shape grow(const Shape& a, float r);
Shape blend(const Shape& a, const Shape& b, float k);  // union with a soft seam
Shape mirrored(const Shape& a, float axisX);           // a and its mirror image
Shape moved(const Shape& a, V2 by);
// `a` cut to `clip`, for thin strokes over big outlines: the clip is only
// worked out within `margin` of the stroke, which must be at least half of
// any softening it is filled with.
Shape clipped(const Shape& a, const Shape& clip, float margin);

// Curves sampled into points, both ends included.
std::vector<V2> quadCurve(V2 a, V2 c, V2 b, int n = 12);
std::vector<V2> cubicCurve(V2 a, V2 c1, V2 c2, V2 b, int n = 16);
std::vector<V2> arcPoints(V2 c, float rx, float ry, float a0, float a1, int n = 16);
void append(std::vector<V2>& to, const std::vector<V2>& more);
std::vector<V2> reversed(std::vector<V2> pts);
std::vector<V2> mirrorPoints(const std::vector<V2>& pts, float axisX);

using Paint = std::function<Rgba(V2)>;

enum class Pattern { Plain, Stripes, Dots, Floral, Check, Sequins };
// A fabric: `ink` laid over `base` in cells `cell` design units wide; `pixel`
// is one pixel in design units, for the width of the smoothed edges.
Paint patternPaint(Rgba base, Rgba ink, Pattern pattern, float cell, float pixel);
Paint verticalGradient(const std::vector<Rgba>& stops, float y0, float y1);

class Canvas {
 public:
  // `scale` pixels per design unit; design point `origin` sits at the top
  // left corner of pixel (0, 0).
  Canvas(int width, int height, V2 origin, float scale);
  // The same canvas, of which only the rows [firstRow, firstRow + rows) are
  // kept: everything is drawn as on the whole canvas, and those rows come out
  // the same to the bit. A large sprite is painted a band at a time so, its
  // float pixels never held whole.
  Canvas(int width, int height, V2 origin, float scale, int firstRow, int rows);
  // Likewise with only the columns [firstCol, firstCol + cols) of those rows
  // kept: a sprite wider than the screen shows is painted only where it shows.
  Canvas(int width, int height, V2 origin, float scale, int firstRow, int rows, int firstCol,
         int cols);

  int width() const { return w_; }
  int height() const { return h_; }
  float scale() const { return scale_; }
  float pixel() const { return 1 / scale_; }
  V2 origin() const { return origin_; }
  void setView(V2 origin, float scale);
  Box bounds() const;

  // `soft` widens the edge into a blur this many design units wide. With
  // `band` > 0 only a band that deep inside the edge is painted, fading inward.
  void fill(const Shape& s, const Paint& paint, float soft = 0, float band = 0);
  void fill(const Shape& s, Rgba color, float soft = 0, float band = 0);
  // An 8-bit coverage mask placed at pixel (x, y).
  void mask(const std::vector<uint8_t>& alpha, int w, int h, int x, int y, Rgba color);
  // Design-space box of the kept pixels more opaque than `threshold`; empty if none.
  Box opaqueBounds(float threshold = 0.02f) const;
  // Drops whatever lies outside `s` (the sprite's own outline, say).
  void clipTo(const Shape& s);

  // The kept pixels.
  RgbaImage toImage() const;

 private:
  template <typename PaintFn>
  void fillWith(const Shape& s, float soft, float band, PaintFn&& paint);

  // The kept pixel at (x, y) of the whole canvas.
  float* at(int x, int y) {
    return &px_[(static_cast<size_t>(y - top_) * static_cast<size_t>(right_ - left_) +
                 static_cast<size_t>(x - left_)) *
                4];
  }
  const float* at(int x, int y) const { return const_cast<Canvas*>(this)->at(x, y); }

  int w_, h_;
  int top_, bottom_;  // the kept rows [top_, bottom_)
  int left_, right_;  // and columns [left_, right_)
  V2 origin_;
  float scale_;
  std::vector<float> px_;  // premultiplied r, g, b, a of the kept rows
};

}  // namespace bride::art
