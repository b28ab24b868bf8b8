// Signed-distance shapes, fabric patterns and the float canvas they are
// filled onto, for the sprite painter.
#include "art/canvas.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

namespace bride::art {

namespace {

// Paints antialiased shapes into a float RGBA buffer. A Shape pairs a signed distance function,
// negative inside, with a box; builders and operators wrap these functions in one another, and a
// Paint gives the colour at a point. Canvas::fill looks only within the shape's box, turns
// distances at pixel centres into coverage and lays the colour over what is there, so the order of
// fills matters and a box must enclose all that should show. Pixels are kept with colour
// multiplied by alpha until toImage divides it out.
constexpr float kFar = 500;  // "everything on that side" for open regions
constexpr float kPi = std::numbers::pi_v<float>;

// Floor rather than truncation keeps the result from 0 up for negative input: -0.25 gives 0.75, so
// patterns repeat evenly across zero.
float fract(float v) {
  return v - std::floor(v);
}

// Cheap stable hash of a grid cell, 0..1, so sparkles scatter the same way
// on every paint.
float cellHash(int x, int y) {
  // Unsigned arithmetic wraps by definition, so negative cells and large products are fine here.
  uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u;
  h = (h ^ (h >> 13)) * 1274126177u;
  return static_cast<float>((h ^ (h >> 16)) & 0xffff) / 65535.0f;
}

// Starts inside out so that the first point sets all four sides. An empty list would come back
// inside out, so callers check for points first.
Box boxOf(const std::vector<V2>& pts) {
  Box b{1e9f, 1e9f, -1e9f, -1e9f};
  for (V2 p : pts) {
    b.x0 = std::min(b.x0, p.x);
    b.y0 = std::min(b.y0, p.y);
    b.x1 = std::max(b.x1, p.x);
    b.y1 = std::max(b.y1, p.y);
  }
  return b;
}

// A polygon's or polyline's edges, worked out once, in runs of consecutive
// edges with the box around each run. A distance is the nearest of all edges,
// but a run whose box lies farther than the nearest found so far cannot hold
// it: only the runs near the point are measured, and the rest cost a box test.
// Each edge measured gives the very number the plain loop over every edge
// gives (the same float steps), and the nearest of them is the nearest of all,
// so the distances come out the same to the bit.
struct Edges {
  struct Edge {
    V2 a, b;               // from a to b
    V2 e;                  // b - a
    float ee;              // dot(e, e)
    float x0, x1, y0, y1;  // its box
  };
  struct Run {
    Box box;
    // Indices into edges, `to` not included.
    std::size_t from, to;
  };
  // The length changes how much work is skipped, not the distances found.
  static constexpr std::size_t kRun = 8;
  std::vector<Edge> edges;
  std::vector<Run> runs;
  V2 first;     // the first point, whose distance the search starts from
  float reach;  // the largest coordinate, for the rounding allowance
};

// The edges of `v`: for a polygon each point to the one before it (the first
// to the last), for a polyline each point to the next.
Edges edgesOf(const std::vector<V2>& v, bool closed) {
  // `v` must hold at least one point. A single point as a polyline gives no edges and no runs, and
  // `first` alone then carries the distance.
  Edges out;
  out.first = v[0];
  out.reach = 0;
  for (V2 p : v) out.reach = std::max({out.reach, std::fabs(p.x), std::fabs(p.y)});
  const std::size_t n = v.size();
  auto add = [&out](V2 from, V2 to) {
    V2 e = to - from;
    out.edges.push_back({from, to, e, dot(e, e), std::min(from.x, to.x), std::max(from.x, to.x),
                         std::min(from.y, to.y), std::max(from.y, to.y)});
  };
  // j trails i by one and starts at the last point, so four points give 0 to 3, 1 to 0, 2 to 1 and
  // 3 to 2, which closes the ring.
  if (closed)
    for (std::size_t i = 0, j = n - 1; i < n; j = i, ++i) add(v[i], v[j]);
  else
    for (std::size_t i = 1; i < n; ++i) add(v[i - 1], v[i]);
  // The last run may be short: 20 edges give runs 0-8, 8-16 and 16-20.
  for (std::size_t k = 0; k < out.edges.size(); k += Edges::kRun) {
    Edges::Run run{{1e30f, 1e30f, -1e30f, -1e30f}, k, std::min(k + Edges::kRun, out.edges.size())};
    for (std::size_t i = run.from; i < run.to; ++i) {
      const Edges::Edge& g = out.edges[i];
      run.box = unite(run.box, {g.x0, g.y0, g.x1, g.y1});
    }
    out.runs.push_back(run);
  }
  return out;
}

// Each axis counts only what sticks out past the box, so a point inside gets 0. Staying squared
// saves a root per run.
float boxDistance2(const Box& b, V2 p) {
  const float dx = std::max({b.x0 - p.x, 0.0f, p.x - b.x1});
  const float dy = std::max({b.y0 - p.y, 0.0f, p.y - b.y1});
  return dx * dx + dy * dy;
}

// The squared distance from `p` to the nearest edge (or the first point), and
// for a polygon whether `p` is inside (the crossings of the edges spanning p.y).
template <bool kSign>
float nearestEdge2(const Edges& g, V2 p, bool& inside) {
  float d = dot(p - g.first, p - g.first);
  // Float rounding in an edge's distance is far below this, so a run is only
  // passed over when every one of its edges surely lies farther.
  const float slack = 2e-5f * (1 + g.reach + std::fabs(p.x) + std::fabs(p.y));
  // The slack is a length, so it is added to the root and the sum squared again: a squared
  // distance of 4 with slack 0.01 gives a bound of 2.01 squared, 4.0401.
  auto boundOf = [slack](float d2) {
    const float r = std::sqrt(d2) + slack;
    return r * r;
  };
  float bound = boundOf(d);
  auto measure = [&](const Edges::Edge& e) {
    const V2 w = p - e.a;
    // Clamping keeps the foot of the perpendicular on the segment. An edge of zero length takes 0
    // and is measured as its start point, which avoids dividing by zero.
    const V2 b = w - e.e * (e.ee > 0 ? clamp01(dot(w, e.e) / e.ee) : 0);
    const float q = dot(b, b);
    if (q < d) {
      d = q;
      bound = boundOf(d);
    }
  };
  // The run nearest the point first, so the rest are mostly passed over.
  std::size_t nearest = 0;
  // An early close hit makes the bound small, and a small bound is what lets the loop below pass
  // over the other runs.
  float nearestD = 1e30f;
  for (std::size_t r = 0; r < g.runs.size(); ++r)
    if (float q = boxDistance2(g.runs[r].box, p); q < nearestD) {
      nearestD = q;
      nearest = r;
    }
  if (!g.runs.empty())
    for (std::size_t i = g.runs[nearest].from; i < g.runs[nearest].to; ++i) measure(g.edges[i]);
  bool s = false;
  for (std::size_t r = 0; r < g.runs.size(); ++r) {
    const Edges::Run& run = g.runs[r];
    // The nearest run has been measured already, but it is still walked below when it spans p.y,
    // because its crossings have not been counted.
    const bool near = r != nearest && boxDistance2(run.box, p) <= bound;
    const bool spans = kSign && p.y >= run.box.y0 && p.y <= run.box.y1;
    if (!near && !spans) continue;
    for (std::size_t i = run.from; i < run.to; ++i) {
      const Edges::Edge& e = g.edges[i];
      // A run may have been entered for its distance or for its crossings alone, so both questions
      // are asked again for each edge.
      if (kSign && p.y >= e.y0 && p.y <= e.y1) {
        const V2 w = p - e.a;
        // An edge counts when p.y lies from its lower y up to but not including its upper y, so a
        // corner shared by two edges is not counted twice. On a horizontal edge c1 and c2 always
        // differ, so it never flips the parity. c3 tells which side of the edge the point is on.
        const bool c1 = p.y >= e.a.y;
        const bool c2 = p.y < e.b.y;
        const bool c3 = e.e.x * w.y > e.e.y * w.x;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) s = !s;
      }
      if (near) {
        const float dx = std::max({e.x0 - p.x, 0.0f, p.x - e.x1});
        const float dy = std::max({e.y0 - p.y, 0.0f, p.y - e.y1});
        // The bound shrinks as measure finds nearer edges, so later edges face a stricter test.
        if (dx * dx + dy * dy <= bound) measure(e);
      }
    }
  }
  inside = s;
  return d;
}

float polygonDistance(const Edges& g, V2 p) {
  bool inside = false;
  const float d = nearestEdge2<true>(g, p, inside);
  return (inside ? -1.0f : 1.0f) * std::sqrt(d);
}

// An open line has no inside, so the crossing count is compiled out and the distance is never
// negative.
float polylineDistance(const Edges& g, V2 p) {
  bool inside = false;
  return std::sqrt(nearestEdge2<false>(g, p, inside));
}

// The unit heart stands on its tip at the origin with y upward. Past the line x + y = 1 the lobe's
// circle is nearest; below it, the notch at (0, 1) or the straight side x = y. For (0, 0.5) the
// squared distances are 0.25 and 0.125, giving -0.354, inside.
float heartDistance(V2 p) {
  p.x = std::fabs(p.x);
  auto dot2 = [](V2 v) { return dot(v, v); };
  if (p.y + p.x > 1) return std::sqrt(dot2(p - V2{0.25f, 0.75f})) - std::sqrt(2.0f) / 4;
  float m = 0.5f * std::max(p.x + p.y, 0.0f);
  float d = std::min(dot2(p - V2{0, 1}), dot2(p - V2{m, m}));
  return std::sqrt(d) * (p.x - p.y > 0 ? 1.0f : -1.0f);
}

}  // namespace

// Alpha is mixed as well, and t is not clamped. lighten and darken put the old alpha back.
Rgba mix(Rgba a, Rgba b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
          a.a + (b.a - a.a) * t};
}
Rgba lighten(Rgba c, float t) {
  Rgba m = mix(c, kWhite, t);
  return {m.r, m.g, m.b, c.a};
}
Rgba darken(Rgba c, float t) {
  Rgba m = mix(c, kBlack, t);
  return {m.r, m.g, m.b, c.a};
}
Rgba withAlpha(Rgba c, float a) {
  return {c.r, c.g, c.b, a};
}
// The weights add up to 1, so a grey of 0.5 gives 0.5.
float luminance(Rgba c) {
  return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b;
}

Box unite(Box a, Box b) {
  return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}
// Boxes that do not meet give crossed sides: 0..2 and 5..8 give x0 = 5, x1 = 2. fillWith tests for
// an empty box before it draws.
Box intersect(Box a, Box b) {
  return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}

Shape circle(V2 c, float r) {
  return {[c, r](V2 p) { return length(p - c) - r; }, {c.x - r, c.y - r, c.x + r, c.y + r}};
}

// An estimate of the distance, not an exact one, which is one reason Canvas leaves a margin when
// it judges blocks. With radii 2 and 1, the point (4, 0) has k0 = 2 and k1 = 1 and comes out at 2.
// The radii are kept above zero because they are divided by.
Shape ellipse(V2 c, float rx, float ry) {
  rx = std::max(rx, 1e-4f);
  ry = std::max(ry, 1e-4f);
  return {[c, rx, ry](V2 p) {
            V2 q = p - c;
            float k0 = length(V2{q.x / rx, q.y / ry});
            float k1 = length(V2{q.x / (rx * rx), q.y / (ry * ry)});
            // At the centre both lengths vanish and the quotient has no value, so the depth to the
            // nearer side is given instead.
            if (k1 < 1e-6f) return -std::min(rx, ry);
            return k0 * (k0 - 1) / k1;
          },
          {c.x - rx, c.y - ry, c.x + rx, c.y + ry}};
}

Shape rect(Box b, float radius) {
  V2 c = b.center();
  V2 half{b.width() / 2, b.height() / 2};
  // A radius beyond half the shorter side would turn the inner corner offsets over, so it is
  // capped there.
  float r = std::clamp(radius, 0.0f, std::min(half.x, half.y));
  return {[c, half, r](V2 p) {
            // q is measured from the centre of the corner's rounding. With half sizes 10 and 5,
            // radius 2 and a point 13 to the right, q is (5, -3) and the distance 5 - 2 = 3.
            V2 q{std::fabs(p.x - c.x) - half.x + r, std::fabs(p.y - c.y) - half.y + r};
            V2 o{std::max(q.x, 0.0f), std::max(q.y, 0.0f)};
            return length(o) + std::min(std::max(q.x, q.y), 0.0f) - r;
          },
          b};
}

// A line with a round end of its own radius at each point. The two end circles' boxes are enough,
// since the straight sides run between the circles.
Shape capsule(V2 a, V2 b, float ra, float rb) {
  Box box = unite(Box{a.x - ra, a.y - ra, a.x + ra, a.y + ra},
                  Box{b.x - rb, b.y - rb, b.x + rb, b.y + rb});
  return {[a, b, ra, rb](V2 p) {
            V2 pb = b - a;
            float h = dot(pb, pb);
            if (h < 1e-8f) return length(p - a) - std::max(ra, rb);
            V2 pp = p - a;
            // q is the point in the segment's own frame: y runs from 0 at a to 1 at b, x is the
            // sideways offset. From (0, 0) to (0, 4) with both radii 1, the point (3, 2) gives q =
            // (0.75, 0.5), m = 3 and a distance of 2.
            V2 q = V2{dot(pp, V2{pb.y, -pb.x}), dot(pp, pb)} / h;
            q.x = std::fabs(q.x);
            float bd = ra - rb;
            // One end circle holds the other here, so there are no slanted sides, and the root
            // below would be of zero or a negative number.
            if (bd * bd >= h) return std::min(length(p - a) - ra, length(p - b) - rb);
            V2 c{std::sqrt(h - bd * bd), bd};
            float k = c.x * q.y - c.y * q.x;
            float m = dot(c, q);
            float n = dot(q, q);
            // k tells which part is nearest: below 0 the end at a, above c.x the end at b, between
            // them the slanted side.
            if (k < 0) return std::sqrt(h * n) - ra;
            if (k > c.x) return std::sqrt(h * (n + 1 - 2 * q.y)) - rb;
            return m - ra;
          },
          box};
}

Shape polygon(std::vector<V2> pts) {
  // Fewer than three points enclose nothing, so the distance is far outside everywhere.
  if (pts.size() < 3) return {[](V2) { return kFar; }, {}};
  Box box = boxOf(pts);
  // Shared, so copying the function when shapes are combined copies a pointer and not the edge
  // list.
  auto edges = std::make_shared<const Edges>(edgesOf(pts, true));
  return {[edges](V2 p) { return polygonDistance(*edges, p); }, box};
}

// Taking the half width off the distance gives round ends and joints; a single point becomes a
// disc.
Shape polyline(std::vector<V2> pts, float halfWidth) {
  if (pts.empty()) return {[](V2) { return kFar; }, {}};
  Box box = boxOf(pts).grown(halfWidth);
  auto edges = std::make_shared<const Edges>(edgesOf(pts, false));
  return {[edges, halfWidth](V2 p) { return polylineDistance(*edges, p) - halfWidth; }, box};
}

Shape heart(Box b) {
  constexpr float kW = 1.2072f, kH = 1.1036f;  // the unit heart's extent
  // The smaller ratio keeps the proportions, so the heart is centred and may leave room: a box
  // 12.072 wide and 20 high gives s = 10 and a height of 11.036. The distance is multiplied by s
  // again to return to the caller's units.
  float s = std::min(b.width() / kW, b.height() / kH);
  V2 c = b.center();
  float bottom = c.y + kH * s / 2;
  return {[c, s, bottom](V2 p) {
            return heartDistance(V2{(p.x - c.x) / s, (bottom - p.y) / s}) * s;
          },
          b};
}

Shape star(V2 c, float outer, float inner, int points, float rotation) {
  std::vector<V2> pts;
  for (int i = 0; i < points * 2; ++i) {
    // Starts straight up, as y grows downward. Outer and inner corners take turns, so five points
    // give ten corners 36 degrees apart.
    float a = -kPi / 2 + rotation + kPi * static_cast<float>(i) / static_cast<float>(points);
    float r = i % 2 == 0 ? outer : inner;
    pts.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return polygon(std::move(pts));
}

// The curve needs at least one point and should run from left to right, or the closing outline
// crosses itself. It is carried on level from both ends to kFar, so the region ends at that
// distance.
Shape belowCurve(std::vector<V2> pts) {
  std::vector<V2> poly{{-kFar, pts.front().y}};
  append(poly, pts);
  poly.push_back({kFar, pts.back().y});
  poly.push_back({kFar, kFar});
  poly.push_back({-kFar, kFar});
  return polygon(std::move(poly));
}

// Closed the same way as belowCurve, but along the far side of smaller y.
Shape aboveCurve(std::vector<V2> pts) {
  std::vector<V2> poly{{-kFar, pts.front().y}};
  append(poly, pts);
  poly.push_back({kFar, pts.back().y});
  poly.push_back({kFar, -kFar});
  poly.push_back({-kFar, -kFar});
  return polygon(std::move(poly));
}

Shape operator|(const Shape& a, const Shape& b) {
  // The other shape is returned alone, because uniting with an empty shape's box could stretch the
  // result's box.
  if (a.box.empty()) return b;
  if (b.box.empty()) return a;
  return {[a = a.d, b = b.d](V2 p) { return std::min(a(p), b(p)); }, unite(a.box, b.box)};
}

Shape operator&(const Shape& a, const Shape& b) {
  return {[a = a.d, b = b.d](V2 p) { return std::max(a(p), b(p)); }, intersect(a.box, b.box)};
}

Shape operator-(const Shape& a, const Shape& b) {
  if (b.box.empty()) return a;
  // Cutting can only remove, so a's box still holds the result.
  return {[a = a.d, b = b.d](V2 p) { return std::max(a(p), -b(p)); }, a.box};
}

Shape grow(const Shape& a, float r) {
  // A negative r shrinks the shape but leaves the box as it was, which is larger than needed yet
  // still encloses it.
  return {[a = a.d, r](V2 p) { return a(p) - r; }, a.box.grown(std::max(r, 0.0f))};
}

// A union whose joint is rounded over a width of k, which must not be zero. Where both distances
// are equal the result lies k / 4 lower: 1 and 1 with k = 0.8 give 0.8. The box grows by that same
// k / 4.
Shape blend(const Shape& a, const Shape& b, float k) {
  return {[a = a.d, b = b.d, k](V2 p) {
            float da = a(p), db = b(p);
            float h = clamp01(0.5f + 0.5f * (db - da) / k);
            return db + (da - db) * h - k * h * (1 - h);
          },
          unite(a.box, b.box).grown(k / 4)};
}

// Joins the shape with its reflection by asking for the reflected point. A box from 6 to 8 about
// axis 5 reflects to 2..4, so the result spans 2..8.
Shape mirrored(const Shape& a, float axisX) {
  Box m{2 * axisX - a.box.x1, a.box.y0, 2 * axisX - a.box.x0, a.box.y1};
  return {[a = a.d, axisX](V2 p) {
            return std::min(a(p), a(V2{2 * axisX - p.x, p.y}));
          },
          unite(a.box, m)};
}

Shape clipped(const Shape& a, const Shape& clip, float margin) {
  return {[a = a.d, c = clip.d, margin](V2 p) {
            float da = a(p);
            // Far outside `a` the clip's distance is not worked out. The margin should be at least
            // the outer half of the soft edge, or pixels there could miss the clip.
            return da > margin ? da : std::max(da, c(p));
          },
          intersect(a.box, clip.box)};
}

Shape moved(const Shape& a, V2 by) {
  return {[a = a.d, by](V2 p) { return a(p - by); },
          {a.box.x0 + by.x, a.box.y0 + by.y, a.box.x1 + by.x, a.box.y1 + by.y}};
}

// Gives n + 1 points with both ends included; n must be at least 1, because t is divided by it.
std::vector<V2> quadCurve(V2 a, V2 c, V2 b, int n) {
  std::vector<V2> out;
  for (int i = 0; i <= n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(n);
    out.push_back(lerp(lerp(a, c, t), lerp(c, b, t), t));
  }
  return out;
}

std::vector<V2> cubicCurve(V2 a, V2 c1, V2 c2, V2 b, int n) {
  std::vector<V2> out;
  for (int i = 0; i <= n; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(n);
    V2 ab = lerp(a, c1, t), bc = lerp(c1, c2, t), cd = lerp(c2, b, t);
    out.push_back(lerp(lerp(ab, bc, t), lerp(bc, cd, t), t));
  }
  return out;
}

// Angles are in radians and may run either way. A full turn repeats the first point at the end.
std::vector<V2> arcPoints(V2 c, float rx, float ry, float a0, float a1, int n) {
  std::vector<V2> out;
  for (int i = 0; i <= n; ++i) {
    float a = a0 + (a1 - a0) * static_cast<float>(i) / static_cast<float>(n);
    out.push_back({c.x + std::cos(a) * rx, c.y + std::sin(a) * ry});
  }
  return out;
}

// The two vectors must be different ones, as insert may not read from the vector it is growing.
void append(std::vector<V2>& to, const std::vector<V2>& more) {
  to.insert(to.end(), more.begin(), more.end());
}

std::vector<V2> reversed(std::vector<V2> pts) {
  std::reverse(pts.begin(), pts.end());
  return pts;
}

// The order of the points is kept, so the outline turns the other way round; use reversed to carry
// an outline on along its mirrored side.
std::vector<V2> mirrorPoints(const std::vector<V2>& pts, float axisX) {
  std::vector<V2> out;
  for (V2 p : pts) out.push_back({2 * axisX - p.x, p.y});
  return out;
}

Paint patternPaint(Rgba base, Rgba ink, Pattern pattern, float cell, float pixel) {
  // Motifs smaller than about four pixels would blur together: with a pixel of 0.5, a cell of 1
  // becomes 2.
  cell = std::max(cell, 4 * pixel);
  // Works on colours not multiplied by alpha, so the sum is divided by the resulting alpha, and a
  // fully clear result is returned before that division.
  auto over = [](Rgba b, Rgba i, float cov) {
    float a = clamp01(cov) * i.a;
    float out = a + b.a * (1 - a);
    if (out <= 0) return Rgba{0, 0, 0, 0};
    float k = b.a * (1 - a);
    return Rgba{(i.r * a + b.r * k) / out, (i.g * a + b.g * k) / out, (i.b * a + b.b * k) / out,
                out};
  };
  // Coverage falls over one pixel: 1 at half a pixel inside, 0.5 on the edge, 0 at half a pixel
  // outside.
  auto edge = [pixel](float d) { return clamp01(0.5f - d / pixel); };
  switch (pattern) {
    case Pattern::Plain:
      return [base](V2) { return base; };
    case Pattern::Stripes:
      return [=](V2 p) {
        float f = fract((p.x + p.y) / cell);
        // The stripe fills 0.08 to 0.42 of each period. The factor 0.7071 turns a step in x + y
        // into distance across the diagonal.
        float d = (std::fabs(f - 0.25f) - 0.17f) * cell * 0.7071f;
        return over(base, ink, edge(d));
      };
    case Pattern::Dots:
      return [=](V2 p) {
        float row = std::floor(p.y / cell);
        // Odd rows move by half a cell. The absolute value makes row -1 odd too, where fmod would
        // give -1.
        float shift = std::fmod(std::fabs(row), 2.0f) * 0.5f;
        V2 c{(std::floor(p.x / cell - shift) + 0.5f + shift) * cell, (row + 0.5f) * cell};
        return over(base, ink, edge(length(p - c) - 0.2f * cell));
      };
    case Pattern::Floral:
      return [=](V2 p) {
        float big = cell * 1.5f;
        float row = std::floor(p.y / big);
        float shift = std::fmod(std::fabs(row), 2.0f) * 0.5f;
        V2 c{(std::floor(p.x / big - shift) + 0.5f + shift) * big, (row + 0.5f) * big};
        V2 q = p - c;
        float r = length(q);
        float a = std::atan2(q.y, q.x);
        // The absolute cosine of 2.5a repeats every 72 degrees, which makes five petals reaching
        // from 0.135 to 0.3 of `big`. It is zero at both ends of atan2's range, so no seam shows.
        float petal = 0.3f * big * (0.45f + 0.55f * std::fabs(std::cos(2.5f * a)));
        Rgba out = over(base, ink, edge(r - petal));
        Rgba heartColor = mix(ink, Rgba{1, 0.92f, 0.55f, 1}, 0.65f);
        return over(out, heartColor, edge(r - 0.08f * big));
      };
    case Pattern::Check:
      return [=](V2 p) {
        float dx = (std::fabs(fract(p.x / cell) - 0.5f) - 0.25f) * cell;
        float dy = (std::fabs(fract(p.y / cell) - 0.5f) - 0.25f) * cell;
        // Each band adds 0.45, so where two cross the ink reaches 0.9 and the weave shows.
        float cov = 0.45f * edge(dx) + 0.45f * edge(dy);
        return over(base, ink, cov);
      };
    case Pattern::Sequins:
      return [=](V2 p) {
        float small = cell * 0.55f;
        float row = std::floor(p.y / small);
        float shift = std::fmod(std::fabs(row), 2.0f) * 0.5f;
        float col = std::floor(p.x / small - shift);
        V2 c{(col + 0.5f + shift) * small, (row + 0.5f) * small};
        V2 q = p - c;
        float r = 0.34f * small;
        float cov = edge(length(q) - r);
        // Runs from 1 at the upper left to 0 at the lower right, so each sequin looks lit from one
        // side.
        float lit = clamp01(0.5f - (q.x + q.y) / (2 * r));
        Rgba sequin = mix(darken(ink, 0.15f), lighten(ink, 0.45f), lit);
        Rgba out = over(base, sequin, cov);
        // About one sequin in five gets a glint, set off towards the lit side.
        if (cellHash(static_cast<int>(col), static_cast<int>(row)) > 0.8f)
          out = over(out, kWhite, 0.9f * edge(length(q + V2{r * 0.3f, r * 0.3f}) - r * 0.35f));
        return out;
      };
  }
  return [base](V2) { return base; };
}

Paint verticalGradient(const std::vector<Rgba>& stops, float y0, float y1) {
  // A single stop has no neighbour to mix with, and size() - 2 below would wrap round. The list
  // must not be empty.
  if (stops.size() == 1) return [c = stops[0]](V2) { return c; };
  return [stops, y0, y1](V2 p) {
    float t = clamp01((p.y - y0) / (y1 - y0)) * static_cast<float>(stops.size() - 1);
    // Three stops over 0..10 at y = 7.5 give t = 1.5, so stops 1 and 2 are mixed half and half. At
    // the end t = 2 is held to i = 1, which gives the last stop in full.
    size_t i = std::min(static_cast<size_t>(t), stops.size() - 2);
    return mix(stops[i], stops[i + 1], t - static_cast<float>(i));
  };
}

Canvas::Canvas(int width, int height, V2 origin, float scale)
    : Canvas(width, height, origin, scale, 0, std::max(height, 1)) {}

Canvas::Canvas(int width, int height, V2 origin, float scale, int firstRow, int rows)
    : Canvas(width, height, origin, scale, firstRow, rows, 0, std::max(width, 1)) {}

// Only the kept rows and columns get memory, while w_ and h_ stay those of the whole canvas. A
// height of 100 with 20 rows from 90 keeps 90 to 100, and at least one pixel is always kept.
// Members are set in the order the class declares them, so each limit must be declared before
// those computed from it, and px_ after all four.
Canvas::Canvas(int width, int height, V2 origin, float scale, int firstRow, int rows, int firstCol,
               int cols)
    : w_(std::max(width, 1)),
      h_(std::max(height, 1)),
      top_(std::clamp(firstRow, 0, h_ - 1)),
      bottom_(std::clamp(firstRow + std::max(rows, 1), top_ + 1, h_)),
      left_(std::clamp(firstCol, 0, w_ - 1)),
      right_(std::clamp(firstCol + std::max(cols, 1), left_ + 1, w_)),
      origin_(origin),
      scale_(scale),
      px_(static_cast<size_t>(right_ - left_) * static_cast<size_t>(bottom_ - top_) * 4, 0.0f) {}

// Pixels already drawn stay put; later fills, clips and bounds use the new mapping.
void Canvas::setView(V2 origin, float scale) {
  origin_ = origin;
  scale_ = scale;
}

Box Canvas::bounds() const {
  return {origin_.x, origin_.y, origin_.x + static_cast<float>(w_) / scale_,
          origin_.y + static_cast<float>(h_) / scale_};
}

template <typename PaintFn>
void Canvas::fillWith(const Shape& s, float soft, float band, PaintFn&& paint) {
  const float edgeW = std::max(1.0f, soft * scale_);
  const float bandPx = band * scale_;
  // Room for the soft edge and two more pixels, so antialiasing is not cut off at the shape's box.
  Box area = intersect(s.box.grown(soft + 2 / scale_), bounds());
  if (area.empty()) return;
  int x0 = std::max(0, static_cast<int>(std::floor((area.x0 - origin_.x) * scale_)));
  int y0 = std::max(0, static_cast<int>(std::floor((area.y0 - origin_.y) * scale_)));
  int x1 = std::min(w_, static_cast<int>(std::ceil((area.x1 - origin_.x) * scale_)));
  int y1 = std::min(h_, static_cast<int>(std::ceil((area.y1 - origin_.y) * scale_)));
  auto coverage = [&](float dPx) {
    float c = soft > 0 ? smooth(edgeW / 2, -edgeW / 2, dPx) : clamp01(0.5f - dPx);
    // A band fades inward from the edge: with a band of 4 pixels, a depth of 1 keeps 0.75 and a
    // depth of 4 nothing.
    if (band > 0) c *= clamp01(1 + dPx / bandPx);
    return c;
  };
  auto plot = [&](int x, int y, float cov) {
    V2 p{origin_.x + (static_cast<float>(x) + 0.5f) / scale_,
         origin_.y + (static_cast<float>(y) + 0.5f) / scale_};
    // A negative coverage means not yet known, so the distance is taken at the pixel's centre.
    if (cov < 0) cov = coverage(s.d(p) * scale_);
    if (cov <= 0) return;
    Rgba c = paint(p);
    float a = c.a * cov;
    if (a <= 0) return;
    float* px = at(x, y);
    float keep = 1 - a;
    px[0] = c.r * a + px[0] * keep;
    px[1] = c.g * a + px[1] * keep;
    px[2] = c.b * a + px[2] * keep;
    px[3] = a + px[3] * keep;
  };
  // Whole blocks are judged from their middle: skipped when surely outside,
  // filled without distances when surely inside, split when near the edge.
  // Distances are only trusted to within a margin, hence the 1.3. Blocks lie
  // where they lie on the whole canvas, so kept rows come out the same.
  auto block = [&](auto&& self, int bx, int by, int size) -> void {
    int ex = std::min(bx + size, x1), ey = std::min(by + size, y1);
    if (ey <= top_ || by >= bottom_ || ex <= left_ || bx >= right_) return;
    V2 mid{origin_.x + (static_cast<float>(bx + ex) / 2) / scale_,
           origin_.y + (static_cast<float>(by + ey) / 2) / scale_};
    float dMid = s.d(mid) * scale_;
    // Half the block's diagonal with the margin, plus the edge: a block of 16 with a one pixel
    // edge reaches about 15.7 pixels.
    float reach = static_cast<float>(size) * 0.7072f * 1.3f + edgeW;
    if (dMid > reach) return;
    // Deeper than the band the coverage is zero, so the hollow middle is skipped as well.
    if (band > 0 && dMid < -(reach + bandPx)) return;
    bool whole = band <= 0 && dMid < -reach;
    // Blocks go from 16 to 8 to 4, and at 4 the pixels are measured one by one.
    if (!whole && size > 4) {
      int half = size / 2;
      for (int y = by; y < ey; y += half)
        for (int x = bx; x < ex; x += half) self(self, x, y, half);
      return;
    }
    for (int y = std::max(by, top_); y < std::min(ey, bottom_); ++y)
      for (int x = std::max(bx, left_); x < std::min(ex, right_); ++x)
        plot(x, y, whole ? 1.0f : -1.0f);
  };
  for (int by = y0; by < y1; by += 16)
    for (int bx = x0; bx < x1; bx += 16) block(block, bx, by, 16);
}

void Canvas::fill(const Shape& s, const Paint& paint, float soft, float band) {
  fillWith(s, soft, band, [&paint](V2 p) { return paint(p); });
}

void Canvas::fill(const Shape& s, Rgba color, float soft, float band) {
  fillWith(s, soft, band, [color](V2) { return color; });
}

// Here x and y are pixels of the whole canvas, not shape units, and may be negative. `alpha` holds
// w * h bytes, row by row.
void Canvas::mask(const std::vector<uint8_t>& alpha, int w, int h, int x, int y, Rgba color) {
  for (int j = 0; j < h; ++j) {
    int ty = y + j;
    if (ty < top_ || ty >= bottom_) continue;
    for (int i = 0; i < w; ++i) {
      int tx = x + i;
      if (tx < left_ || tx >= right_) continue;
      float a = color.a * static_cast<float>(alpha[static_cast<size_t>(j * w + i)]) / 255.0f;
      if (a <= 0) continue;
      float* p = at(tx, ty);
      float keep = 1 - a;
      p[0] = color.r * a + p[0] * keep;
      p[1] = color.g * a + p[1] * keep;
      p[2] = color.b * a + p[2] * keep;
      p[3] = a + p[3] * keep;
    }
  }
}

Box Canvas::opaqueBounds(float threshold) const {
  int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
  for (int y = top_; y < bottom_; ++y)
    for (int x = left_; x < right_; ++x)
      if (at(x, y)[3] > threshold) {
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
  // x1 is still -1 when no pixel passed the threshold.
  if (x1 < 0) return {};
  // The last pixel counts in full, hence the + 1: pixels 3 to 5 at scale 2 from origin 0 give 1.5
  // to 3.
  return {origin_.x + static_cast<float>(x0) / scale_, origin_.y + static_cast<float>(y0) / scale_,
          origin_.x + static_cast<float>(x1 + 1) / scale_,
          origin_.y + static_cast<float>(y1 + 1) / scale_};
}

void Canvas::clipTo(const Shape& s) {
  for (int y = top_; y < bottom_; ++y)
    for (int x = left_; x < right_; ++x) {
      float* p = at(x, y);
      if (p[3] <= 0) continue;
      // This local hides the method of the same name from here on, so the pixel pointer is fetched
      // before it.
      V2 at{origin_.x + (static_cast<float>(x) + 0.5f) / scale_,
            origin_.y + (static_cast<float>(y) + 0.5f) / scale_};
      float keep = clamp01(0.5f - s.d(at) * scale_);
      // The colours are scaled along with alpha because they are stored multiplied by it.
      for (int k = 0; k < 4; ++k) p[k] *= keep;
    }
}

RgbaImage Canvas::toImage() const {
  RgbaImage image;
  // The image holds just the kept rows and columns, so its first pixel is (left_, top_) of the
  // whole canvas.
  image.w = right_ - left_;
  image.h = bottom_ - top_;
  image.px.resize(static_cast<size_t>(image.w) * static_cast<size_t>(image.h) * 4);
  uint8_t* bytes = image.px.data();
  auto toByte = [](float v) { return static_cast<uint8_t>(std::lround(clamp01(v) * 255.0f)); };
  for (int y = top_; y < bottom_; ++y) {
    uint8_t* out = bytes + static_cast<size_t>(y - top_) * static_cast<size_t>(image.w) * 4;
    const float* in = at(left_, y);
    for (int x = left_; x < right_; ++x, in += 4, out += 4) {
      float a = in[3];
      // Nearly clear pixels become plain zeros, which also keeps the divisions below away from
      // zero.
      if (a <= 1e-5f) {
        out[0] = out[1] = out[2] = out[3] = 0;
        continue;
      }
      // A stored red of 0.25 at alpha 0.5 becomes 0.5 again, and so 128.
      out[0] = toByte(in[0] / a);
      out[1] = toByte(in[1] / a);
      out[2] = toByte(in[2] / a);
      out[3] = toByte(a);
    }
  }
  return image;
}

}  // namespace bride::art
