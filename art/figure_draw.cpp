// Fabrics and metals shared by the figure's painters: cloth with its pattern
// and shaded edge, embroidered bands, pleats, gold, gems, pearls and drops.
#include "art/figure_draw.h"

#include <algorithm>

namespace bride::art::figure {

// Picks a pattern colour that stands out: cloth below 0.55 luminance gets a lighter ink, cloth at
// or above it a darker one.
Rgba inkFor(Rgba c) {
  return luminance(c) < 0.55f ? lighten(c, 0.5f) : darken(c, 0.3f);
}

Fabric fabricOf(const Look& look, Rgba fallback) {
  Fabric f;
  f.color = look.color.value_or(fallback);
  // Reads the colour resolved just above, so without a pattern colour the ink still contrasts with
  // the fallback cloth.
  f.ink = look.patternColor.value_or(inkFor(f.color));
  f.pattern = look.pattern;
  f.trim = look.trim;
  return f;
}

void cloth(Canvas& c, const Shape& s, const Fabric& f, float cell) {
  c.fill(s, patternPaint(f.color, f.ink, f.pattern, cell, c.pixel()));
  c.fill(s, withAlpha(darken(f.color, 0.5f), 0.26f), 0, 0.07f);
}

// Embroidered border: the trim colour with a row of tiny raised dots.
void band(Canvas& c, const Shape& s, Rgba trim) {
  c.fill(s, patternPaint(trim, lighten(trim, 0.6f), Pattern::Dots, 0.065f, c.pixel()));
  c.fill(s, withAlpha(darken(trim, 0.45f), 0.55f), 0, 0.02f);
}

// Soft pleats: darker and lighter strokes from each top point to its bottom.
void folds(Canvas& c, const Shape& clip, const std::vector<V2>& tops,
           const std::vector<V2>& bottoms, Rgba color, float strength) {
  // Stops at the shorter list, so a point without a partner draws nothing.
  for (size_t i = 0; i < tops.size() && i < bottoms.size(); ++i) {
    V2 a = tops[i], b = bottoms[i];
    // The bend sits 55% of the way down, pushed sideways by 8% of the horizontal run. From x 1.4
    // to 1.0 that is 1.18 - 0.032 = 1.148; a vertical pleat stays straight.
    V2 mid = lerp(a, b, 0.55f) + V2{(b.x - a.x) * 0.08f, 0};
    auto line = quadCurve(a, mid, b, 10);
    bool dark = i % 2 == 0;
    Rgba tone = dark ? withAlpha(darken(color, 0.5f), 0.2f * strength)
                     : withAlpha(lighten(color, 0.6f), 0.18f * strength);
    c.fill(clipped(polyline(line, 0.022f), clip, 0.1f), tone, 0.07f);
  }
}

void metal(Canvas& c, const Shape& s, Rgba m) {
  Box b = s.box;
  c.fill(s, verticalGradient({lighten(m, 0.5f), m, darken(m, 0.28f)}, b.y0, b.y1));
  // The rim is at least 1.1 pixels wide, so it stays visible when the figure is drawn small.
  c.fill(s, withAlpha(darken(m, 0.5f), 0.75f), 0, std::max(0.012f, 1.1f * c.pixel()));
}

void gem(Canvas& c, V2 at, float r, Rgba color, std::optional<Rgba> setting) {
  // The setting goes down first; the stone then covers all but a ring 0.4r wide.
  if (setting) metal(c, circle(at, r * 1.4f), *setting);
  c.fill(circle(at, r),
         verticalGradient({lighten(color, 0.4f), color, darken(color, 0.35f)}, at.y - r, at.y + r));
  c.fill(circle(at + V2{-r * 0.35f, -r * 0.35f}, r * 0.32f), withAlpha(kWhite, 0.85f));
}

void pearl(Canvas& c, V2 at, float r, Rgba color) {
  c.fill(circle(at, r),
         verticalGradient({lighten(color, 0.6f), color, darken(color, 0.22f)}, at.y - r, at.y + r));
  c.fill(circle(at, r), withAlpha(darken(color, 0.4f), 0.5f), 0, std::max(0.008f, c.pixel()));
  c.fill(circle(at + V2{-r * 0.3f, -r * 0.35f}, r * 0.3f), withAlpha(kWhite, 0.9f));
}

void drop(Canvas& c, V2 top, float r, Rgba color) {
  // The large circle ends at 1.6r + r = 2.6r below `top`, where the gradient below ends too.
  Shape s = blend(circle(top + V2{0, r * 1.6f}, r), circle(top + V2{0, r * 0.2f}, r * 0.25f), r);
  c.fill(s, verticalGradient({lighten(color, 0.4f), color, darken(color, 0.3f)}, top.y,
                             top.y + r * 2.6f));
  c.fill(s, withAlpha(darken(color, 0.5f), 0.6f), 0, std::max(0.01f, c.pixel()));
  c.fill(circle(top + V2{-r * 0.35f, r * 1.3f}, r * 0.28f), withAlpha(kWhite, 0.8f));
}

// Points spaced along a polyline, `n` of them, both ends included.
std::vector<V2> spaced(const std::vector<V2>& line, int n) {
  // `at[i]` is the distance along the line from its start to point i.
  std::vector<float> at{0};
  for (size_t i = 1; i < line.size(); ++i) at.push_back(at.back() + length(line[i] - line[i - 1]));
  std::vector<V2> out;
  for (int k = 0; k < n; ++k) {
    // The max keeps n = 1 from dividing by zero; it then yields the first point alone.
    float want = at.back() * static_cast<float>(k) / static_cast<float>(std::max(n - 1, 1));
    // Segment 1 is read for every k, so the line needs at least two points.
    size_t i = 1;
    while (i + 1 < line.size() && at[i] < want) ++i;
    float seg = at[i] - at[i - 1];
    // Repeated points make a segment of zero length; the earlier point is then taken instead of
    // dividing by zero.
    out.push_back(lerp(line[i - 1], line[i], seg > 0 ? (want - at[i - 1]) / seg : 0));
  }
  return out;
}

}  // namespace bride::art::figure
