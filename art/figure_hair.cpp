// The bride's hair in its four styles, and the hair cap and strands that the
// bare figure and the hair ornaments share.
#include <algorithm>
#include <cmath>

#include "art/figure_draw.h"

namespace bride::art::figure {

// The line where the hair meets the forehead: a middle or a side parting.
std::vector<V2> hairline(bool sideParting) {
  // Both variants run from the left temple at x 0.98 to the right one at x 2.02, and each curve
  // starts where the one before it ends, so the line has no gaps. The middle parting peaks at
  // (1.5, 0.68).
  if (!sideParting) {
    auto pts = quadCurve({0.98f, 1.3f}, {1.02f, 0.8f}, {1.5f, 0.68f}, 14);
    append(pts, quadCurve({1.5f, 0.68f}, {1.98f, 0.8f}, {2.02f, 1.3f}, 14));
    return pts;
  }
  // The side parting peaks at (1.64, 0.65), right of the middle. The strands in paintHair fan out
  // from just under these two peaks, so moving a peak means moving their start points too.
  auto pts = quadCurve({0.98f, 1.3f}, {0.98f, 0.86f}, {1.26f, 0.82f}, 12);
  append(pts, quadCurve({1.26f, 0.82f}, {1.46f, 0.8f}, {1.64f, 0.65f}, 10));
  append(pts, quadCurve({1.64f, 0.65f}, {1.98f, 0.76f}, {2.02f, 1.3f}, 12));
  return pts;
}

Shape hairCap(float spread, bool sideParting) {
  Shape dome = grow(face(), spread) | ellipse({kMid, 0.8f}, 0.46f + spread, 0.3f + spread);
  return dome & aboveCurve(hairline(sideParting));
}

// The highlight is derived from the hair colour, so it follows a custom colour. The arc is fixed
// across the top of the head, and clip trims whatever falls outside the hair.
void hairSheen(Canvas& c, Rgba hair, const Shape& clip) {
  c.fill(polyline(quadCurve({1.2f, 0.74f}, {1.5f, 0.54f}, {1.8f, 0.74f}, 14), 0.02f) & clip,
         withAlpha(lighten(hair, 0.4f), 0.28f), 0.05f);
}

// The lines may run past the hair, since each one is cut to clip before it is filled. Its colour
// is a darker, half transparent version of hair.
void strands(Canvas& c, Rgba hair, const Shape& clip, const std::vector<std::vector<V2>>& lines) {
  for (const auto& l : lines)
    c.fill(clipped(polyline(l, 0.01f), clip, 0.05f), withAlpha(darken(hair, 0.45f), 0.45f), 0.012f);
}

// Each style paints from back to front: the darker back hair, the front hair, its shading, then
// sheen and strands. Later fills cover earlier ones, so the order matters. Style 1 and any
// unlisted number take the default branch.
void paintHair(Canvas& c, const Look& look) {
  Rgba hair = look.color.value_or(kHair);
  Rgba back = darken(hair, 0.22f);
  // The braid, the curls and the long hair cut this shape out of their back hair, which keeps that
  // layer off the shoulders and chest.
  Shape body = upperBody();
  switch (look.style) {
    case 2: {  // a high bun with loose tendrils
      Shape bun = circle({kMid, 0.42f}, 0.27f) | circle({kMid, 0.56f}, 0.3f);
      c.fill(bun - face(), back);
      c.fill(bun - face(), withAlpha(darken(hair, 0.5f), 0.35f), 0, 0.06f);
      for (int i = 0; i < 3; ++i) {
        // The coil lines shrink from 0.2 to 0.14 to 0.08. Their angles lie between pi and two pi,
        // where the sine is negative, and as y grows downward the arcs bow upward.
        float r = 0.2f - 0.06f * static_cast<float>(i);
        c.fill(
            polyline(arcPoints({kMid, 0.42f}, r, r * 0.8f, kPi * 1.05f, kPi * 1.95f, 12), 0.012f),
            withAlpha(darken(hair, 0.5f), 0.5f), 0.01f);
      }
      // Leaves a narrow rim of hair beside the face, between y 0.6 and 1.45, with the ears
      // uncovered.
      Shape sides = (grow(face(), 0.07f) & rect({0.9f, 0.6f, 2.1f, 1.45f})) - face() - ears();
      c.fill(sides, back);
      Shape cap = hairCap(0.075f, true);
      c.fill(cap, hair);
      c.fill(cap, withAlpha(darken(hair, 0.5f), 0.35f), 0, 0.06f);
      hairSheen(c, hair, cap);
      strands(c, hair, cap,
              {quadCurve({1.64f, 0.66f}, {1.3f, 0.66f}, {1.06f, 1.0f}, 10),
               quadCurve({1.64f, 0.66f}, {1.85f, 0.68f}, {1.97f, 0.98f}, 10)});
      // The factor side is -1 and then 1, so one formula gives a mirrored pair. The tendrils are
      // not clipped to the cap and hang free down to y 1.55.
      for (float side : {-1.0f, 1.0f}) {
        float x = kMid + side * 0.45f;
        auto t = cubicCurve({x, 0.95f}, {x + side * 0.06f, 1.15f}, {x - side * 0.05f, 1.3f},
                            {x + side * 0.03f, 1.55f}, 14);
        c.fill(polyline(t, 0.016f), hair);
      }
      break;
    }
    case 3: {  // a thick braid over one shoulder
      Shape backHair = (grow(face(), 0.08f) | rect({1.12f, 1.0f, 1.88f, 1.9f}, 0.2f)) - body;
      c.fill(backHair, back);
      Shape cap = hairCap(0.085f, false);
      c.fill(cap, hair);
      c.fill(cap, withAlpha(darken(hair, 0.5f), 0.35f), 0, 0.06f);
      hairSheen(c, hair, cap);
      strands(c, hair, cap,
              {quadCurve({1.5f, 0.68f}, {1.22f, 0.75f}, {1.08f, 1.05f}, 10),
               quadCurve({1.5f, 0.68f}, {1.78f, 0.75f}, {1.92f, 1.05f}, 10),
               quadCurve({1.5f, 0.68f}, {1.62f, 0.8f}, {1.98f, 1.2f}, 10)});
      auto path = cubicCurve({1.93f, 1.2f}, {2.08f, 1.8f}, {2.02f, 2.4f}, {1.86f, 3.55f}, 40);
      // Each lobe of the braid spans two neighbouring knots, so nine knots give eight lobes.
      auto knots = spaced(path, 9);
      // Bridges the cap and the top of the braid, which starts at y 1.2. It is painted before the
      // lobes so that they lie over it.
      c.fill(polyline({{1.86f, 1.0f}, {1.96f, 1.3f}, {1.98f, 1.55f}}, 0.1f), hair);
      for (size_t i = 0; i + 1 < knots.size(); ++i) {
        V2 p = knots[i], q = knots[i + 1];
        // The lower bound on the length avoids a division by zero if two knots fall on the same
        // spot.
        V2 dir = (q - p) / std::max(length(q - p), 1e-4f);
        // A quarter turn of dir, so offsets along side go straight across the braid.
        V2 side{-dir.y, dir.x};
        // The braid tapers towards its end: w is 0.2 at the first lobe and about 0.153 at the
        // eighth, from 0.2 - 0.06 * 7 / 9.
        float w = 0.2f - 0.06f * static_cast<float>(i) / static_cast<float>(knots.size());
        float s = i % 2 == 0 ? 1.0f : -1.0f;
        // Each lobe starts on one side of the path and ends on the other, and s swaps the sides
        // every time, which gives the woven look. At w 0.2 it starts 0.09 to one side and ends
        // 0.06 to the other. The extra 0.03 along dir makes it run under the next lobe.
        Shape lobe = capsule(p + side * (w * 0.45f * s), q - side * (w * 0.3f * s) + dir * 0.03f,
                             w * 0.55f, w * 0.42f);
        c.fill(lobe, hair);
        c.fill(lobe, withAlpha(darken(hair, 0.5f), 0.5f), 0, 0.035f);
        c.fill(polyline({p + side * (w * 0.3f * s), lerp(p, q, 0.6f)}, 0.008f) & lobe,
               withAlpha(lighten(hair, 0.4f), 0.4f), 0.01f);
      }
      // The tie and the loose tuft hang from the last knot, so they follow the path if it changes.
      // The tuft widens from 0.08 at the tie to 0.13 at its end.
      V2 end = knots.back();
      Rgba tie = look.trim.value_or(hex(0xe8487a));
      c.fill(rect({end.x - 0.05f, end.y - 0.02f, end.x + 0.05f, end.y + 0.04f}, 0.02f), tie);
      c.fill(polygon({end + V2{-0.04f, 0.04f}, end + V2{0.04f, 0.04f}, end + V2{0.07f, 0.28f},
                      end + V2{-0.06f, 0.28f}}),
             verticalGradient({hair, darken(hair, 0.3f)}, end.y, end.y + 0.3f));
      break;
    }
    case 4: {  // soft curls to the shoulders
      std::vector<V2> outline;
      for (int i = 0; i < 72; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / 72;
        // Eleven ripples of 4.5 percent run round the outline. The number must stay whole, or the
        // last point would not meet the first smoothly.
        float wave = 1 + 0.045f * std::sin(t * 11);
        // A positive sine means the lower half, which is stretched further than the upper one. The
        // switch leaves no step, because the sine is zero there. At i 18 the wave is 0.955, so y
        // is 1.24 + 1.08 * 0.955, about 2.27.
        float ry = std::sin(t) > 0 ? 1.08f : 0.92f;
        outline.push_back({kMid + 0.66f * std::cos(t) * wave, 1.24f + ry * std::sin(t) * wave});
      }
      Shape cloud = polygon(outline);
      Shape backHair = cloud - body;
      c.fill(backHair, back);
      // Keeps the curls that hang below y 1.25 and cuts out the face, the neck and a strip down
      // the chest, so the hair falls to either side.
      Shape front = (cloud & belowCurve({{0, 1.25f}, {kFigureWidth, 1.25f}})) -
                    grow(face(), 0.01f) - grow(neck(), 0.06f) - rect({1.24f, 1.5f, 1.76f, 2.6f});
      Shape cap = hairCap(0.09f, true);
      // Curls and cap are joined before painting so that the shading treats them as one mass, with
      // no edge where they meet.
      Shape all = front | cap;
      c.fill(all, hair);
      c.fill(all, withAlpha(darken(hair, 0.5f), 0.3f), 0, 0.05f);
      hairSheen(c, hair, cap);
      strands(c, hair, cap,
              {quadCurve({1.64f, 0.66f}, {1.3f, 0.66f}, {1.04f, 1.05f}, 10),
               quadCurve({1.64f, 0.66f}, {1.85f, 0.68f}, {1.97f, 1.0f}, 10)});
      for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 6; ++i) {
          // Six curls a side go down from y 1.1 to 2.1, stepping between 0.5 and 0.56 from the
          // middle so they don't line up.
          V2 at{kMid + side * (0.5f + 0.06f * static_cast<float>(i % 2)),
                1.1f + 0.2f * static_cast<float>(i)};
          auto curl =
              arcPoints(at, 0.06f, 0.07f, side > 0 ? 0.5f : 2.6f, side > 0 ? 4.2f : 6.3f, 10);
          c.fill(polyline(curl, 0.012f) & all, withAlpha(darken(hair, 0.5f), 0.5f), 0.01f);
          // A thinner, lighter copy shifted up and towards the middle gives each curl a lit edge.
          c.fill(moved(polyline(curl, 0.007f), {side * -0.015f, -0.015f}) & all,
                 withAlpha(lighten(hair, 0.45f), 0.35f), 0.01f);
        }
      break;
    }
    default: {  // long, open and falling in front of the shoulders
      // Just the right half is listed, from top to bottom. The mirrored half is added in reverse,
      // so the outline goes down one side and up the other without crossing itself.
      std::vector<V2> right{{1.5f, 0.44f}, {1.86f, 0.52f}, {2.04f, 0.8f}, {2.09f, 1.2f},
                            {2.1f, 1.7f},  {2.14f, 2.3f},  {2.12f, 2.9f}, {2.03f, 3.3f},
                            {1.86f, 3.5f}, {1.5f, 3.56f}};
      auto outline = right;
      append(outline, reversed(mirrorPoints(right, kMid)));
      Shape backHair = grow(polygon(outline), 0.03f) - body;
      c.fill(backHair, back);
      // The lock is one closed outline: down the outer edge, across a few uneven points at the
      // tips, then up the inner edge. Each piece must start where the last one ended.
      std::vector<V2> lock =
          cubicCurve({1.9f, 0.9f}, {2.12f, 1.3f}, {2.14f, 1.9f}, {2.1f, 2.4f}, 14);
      append(lock, cubicCurve({2.1f, 2.4f}, {2.06f, 2.9f}, {1.98f, 3.2f}, {1.88f, 3.48f}, 10));
      append(lock, {{1.84f, 3.3f}, {1.78f, 3.38f}, {1.74f, 3.32f}});
      append(lock, cubicCurve({1.74f, 3.32f}, {1.68f, 3.0f}, {1.68f, 2.6f}, {1.74f, 2.2f}, 10));
      append(lock, cubicCurve({1.74f, 2.2f}, {1.8f, 1.9f}, {1.92f, 1.6f}, {1.91f, 1.05f}, 14));
      Shape locks = mirrored(polygon(lock), kMid);
      Shape cap = hairCap(0.085f, false);
      Shape front = locks | cap;
      c.fill(front, hair);
      c.fill(front, withAlpha(darken(hair, 0.5f), 0.3f), 0, 0.06f);
      hairSheen(c, hair, cap);
      std::vector<std::vector<V2>> lines{
          quadCurve({1.5f, 0.68f}, {1.22f, 0.75f}, {1.08f, 1.05f}, 10),
          quadCurve({1.5f, 0.68f}, {1.78f, 0.75f}, {1.92f, 1.05f}, 10)};
      for (float side : {-1.0f, 1.0f}) {
        auto l1 = cubicCurve({1.5f + side * 0.46f, 1.1f}, {1.5f + side * 0.56f, 1.6f},
                             {1.5f + side * 0.5f, 2.4f}, {1.5f + side * 0.36f, 3.1f}, 14);
        auto l2 = cubicCurve({1.5f + side * 0.5f, 1.4f}, {1.5f + side * 0.6f, 1.9f},
                             {1.5f + side * 0.5f, 2.6f}, {1.5f + side * 0.4f, 2.9f}, 14);
        lines.push_back(l1);
        lines.push_back(l2);
      }
      // Clipped to front and not just the cap, because the added lines run far down the locks, to
      // y 3.1.
      strands(c, hair, front, lines);
      break;
    }
  }
}

}  // namespace bride::art::figure
