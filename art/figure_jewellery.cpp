// Jewellery over the figure: earrings, necklaces, the mangalsutra, the head
// necklace, the nose ring, flowers and crowns.
#include <algorithm>
#include <cmath>

#include "art/figure_draw.h"

namespace bride::art::figure {

namespace {

// The control point lies twice as deep as drop, since a quadratic curve reaches half way to it.
// With drop 0.2 the control is at y 2.33 and the lowest point at 2.13, which is 1.93 + 0.2. The
// ends stay at y 1.93, and spread is the distance of each from the middle.
std::vector<V2> neckArc(float drop, float spread, int n = 24) {
  return quadCurve({kMid - spread, 1.93f}, {kMid, 1.93f + drop * 2}, {kMid + spread, 1.93f}, n);
}

// Petals are spaced evenly round the centre and painted in turn, each over the one before. A petal
// reaches exactly r, from 0.6r along its axis plus a tip radius of 0.4r. The value turn rotates
// the whole flower, in radians, so that neighbours don't look stamped.
void blossom(Canvas& c, V2 at, float r, int petals, Rgba color, float turn = 0) {
  for (int i = 0; i < petals; ++i) {
    float a = turn + 2 * kPi * static_cast<float>(i) / static_cast<float>(petals);
    V2 d{std::cos(a), std::sin(a)};
    Shape petal = capsule(at + d * (r * 0.15f), at + d * (r * 0.6f), r * 0.22f, r * 0.4f);
    // The gradient spans the whole flower and not the single petal, so upper petals come out
    // lighter than lower ones.
    c.fill(petal, verticalGradient({lighten(color, 0.35f), color}, at.y - r, at.y + r));
    // Very pale petals get a stronger outline, as they would otherwise merge into each other. Its
    // size has c.pixel() as a lower bound, which keeps it from vanishing at small scales.
    c.fill(petal, withAlpha(darken(color, 0.45f), luminance(color) > 0.85f ? 0.7f : 0.4f), 0,
           std::max(0.008f, c.pixel()));
  }
  // Painted last to cover the inner ends of the petals, which start at 0.15r.
  c.fill(circle(at, r * 0.22f), hex(0xf7c948));
}

void rose(Canvas& c, V2 at, float r, Rgba color) {
  c.fill(circle(at, r), color);
  for (int k = 0; k < 3; ++k) {
    // The petal lines have radii 0.8r, 0.58r and 0.36r. Each starts 0.9 radians further round and
    // sweeps 4.2 radians, less than a full turn, so the openings wind inward like a spiral.
    float rr = r * (0.8f - 0.22f * static_cast<float>(k));
    float a0 = 0.9f * static_cast<float>(k);
    c.fill(polyline(arcPoints(at + V2{0.01f * static_cast<float>(k), 0}, rr, rr * 0.9f, a0,
                              a0 + 4.2f, 14),
                    r * 0.06f),
           withAlpha(darken(color, 0.35f), 0.7f));
  }
  c.fill(circle(at, r), withAlpha(darken(color, 0.45f), 0.5f), 0, r * 0.15f);
  c.fill(circle(at + V2{-r * 0.35f, -r * 0.4f}, r * 0.2f), withAlpha(kWhite, 0.35f), r * 0.15f);
}

// Two tapered halves meet at the midpoint, where w is the radius and the leaf is widest. They
// narrow to 0.2w at from and 0.1w at to, so the order of the two points decides which end is the
// sharper one.
void leaf(Canvas& c, V2 from, V2 to, float w) {
  Rgba green = hex(0x5fa052);
  Shape l = capsule(from, lerp(from, to, 0.5f), w * 0.2f, w) |
            capsule(lerp(from, to, 0.5f), to, w, w * 0.1f);
  c.fill(l, green);
  c.fill(polyline({from, to}, w * 0.12f), darken(green, 0.25f));
}

}  // namespace

// Everything is placed relative to lobe, and every style is symmetrical in x, so one pass per side
// draws a matching pair. For an icon the two earrings move closer together, 0.16 from the middle
// where the figure has 0.425.
void paintEarrings(Canvas& c, const Look& look, bool icon) {
  Rgba m = look.color.value_or(kGold);
  Rgba stone = look.patternColor.value_or(kRuby);
  float spread = icon ? 0.16f : 0.425f;
  for (float side : {-1.0f, 1.0f}) {
    V2 lobe{kMid + side * spread, 1.255f};
    switch (look.style) {
      case 2: {  // chandbali: a crescent moon edged with pearls
        V2 mc = lobe + V2{0, 0.16f};
        // The cut-out circle is smaller and sits 0.045 higher, so the moon is 0.07 thick at the
        // bottom and open at the top, where the cut passes its edge.
        Shape moon = circle(mc, 0.1f) - circle(mc + V2{0, -0.045f}, 0.075f);
        for (int i = 0; i <= 6; ++i) {
          // Angles from 0.1 pi to 0.9 pi have a positive sine, so the seven pearls hang along the
          // lower edge. They are painted before the moon, which overlaps their inner sides.
          float a = kPi * (0.1f + 0.8f * static_cast<float>(i) / 6);
          pearl(c, mc + V2{std::cos(a) * 0.11f, std::sin(a) * 0.11f}, 0.016f);
        }
        metal(c, moon, m);
        gem(c, lobe, 0.018f, stone, m);
        gem(c, mc + V2{0, 0.055f}, 0.016f, stone, std::nullopt);
        break;
      }
      case 3: {  // a stud with a drop
        gem(c, lobe, 0.022f, stone, m);
        metal(c, polyline({lobe + V2{0, 0.03f}, lobe + V2{0, 0.07f}}, 0.006f), m);
        drop(c, lobe + V2{0, 0.07f}, 0.03f, stone);
        break;
      }
      case 4: {  // big hoops
        // The centre is one radius below the lobe, so the top of the hoop touches it.
        V2 hc = lobe + V2{0, 0.1f};
        metal(c, circle(hc, 0.1f) - circle(hc, 0.082f), m);
        break;
      }
      default: {  // jhumka: a little bell hung with pearls
        gem(c, lobe, 0.02f, stone, m);
        metal(c, polyline({lobe + V2{0, 0.03f}, lobe + V2{0, 0.08f}}, 0.007f), m);
        V2 top = lobe + V2{0, 0.08f};
        // The outline runs down the left side, along the bowed rim and up the right side. The two
        // sides use mirrored offsets, so change them together.
        std::vector<V2> bell = cubicCurve(top + V2{-0.01f, 0}, top + V2{-0.07f, 0.01f},
                                          top + V2{-0.08f, 0.09f}, top + V2{-0.085f, 0.13f}, 8);
        append(bell, quadCurve(top + V2{-0.085f, 0.13f}, top + V2{0, 0.155f},
                               top + V2{0.085f, 0.13f}, 8));
        append(bell, cubicCurve(top + V2{0.085f, 0.13f}, top + V2{0.08f, 0.09f},
                                top + V2{0.07f, 0.01f}, top + V2{0.01f, 0}, 8));
        Shape dome = polygon(bell);
        metal(c, dome, m);
        // The band is wider than the bell, and the intersection trims it to the bell's sides.
        c.fill(dome & rect({top.x - 0.1f, top.y + 0.085f, top.x + 0.1f, top.y + 0.105f}),
               withAlpha(stone, 0.85f));
        for (int i = 0; i < 5; ++i) {
          float x = -0.07f + 0.035f * static_cast<float>(i);
          // The pearls follow the bow of the rim: the middle one hangs 0.012 lower than the outer
          // two, and those at x 0.035 either side hang 0.006 lower.
          pearl(c, top + V2{x, 0.17f + 0.012f * (1 - std::fabs(x) / 0.07f)}, 0.016f);
        }
        break;
      }
    }
  }
}

// In these styles look.color sets the metal and look.patternColor the stones. Pendants hang from
// the middle point of a neckArc line, so they move with its drop.
void paintNecklace(Canvas& c, const Look& look) {
  Rgba m = look.color.value_or(kGold);
  Rgba stone = look.patternColor.value_or(kRuby);
  switch (look.style) {
    case 2: {  // layered strands, each a little longer
      // Counts down so that the longest strand is painted first and the shorter ones lie over it.
      // Each step adds 0.16 to the drop, 0.05 to the spread and two beads, from 11 to 15.
      for (int k = 2; k >= 0; --k) {
        auto line =
            neckArc(0.2f + 0.16f * static_cast<float>(k), 0.2f + 0.05f * static_cast<float>(k));
        metal(c, polyline(line, 0.012f), m);
        for (V2 p : spaced(line, 11 + 2 * k)) metal(c, circle(p, 0.02f), m);
      }
      // Rebuilds the k 2 strand to find its lowest point: 0.2 + 0.16 * 2 is 0.52 and 0.2 + 0.05 *
      // 2 is 0.3. If the loop's numbers change, these must change with them.
      auto longest = neckArc(0.52f, 0.3f);
      gem(c, longest[longest.size() / 2] + V2{0, 0.03f}, 0.04f, stone, m);
      drop(c, longest[longest.size() / 2] + V2{0, 0.09f}, 0.025f, stone);
      break;
    }
    case 3: {  // two rows of pearls with a pendant
      for (int k = 1; k >= 0; --k) {
        auto line =
            neckArc(0.18f + 0.13f * static_cast<float>(k), 0.19f + 0.04f * static_cast<float>(k));
        for (V2 p : spaced(line, 15 + 3 * k)) pearl(c, p, 0.024f);
      }
      // The same line as the k 1 row above, 0.18 + 0.13 and 0.19 + 0.04, so the pendant sits on
      // the lower row. Keep the two in step.
      auto lower = neckArc(0.31f, 0.23f);
      V2 mid = lower[lower.size() / 2];
      gem(c, mid + V2{0, 0.04f}, 0.032f, stone, m);
      break;
    }
    case 4: {  // a broad collar set with stones and fringed with drops
      auto outer = neckArc(0.36f, 0.36f);
      auto inner = neckArc(0.1f, 0.19f);
      std::vector<V2> pts = outer;
      // The inner edge is added in reverse so that the two arcs enclose a band and do not cross.
      append(pts, reversed(inner));
      Shape collar = grow(polygon(pts), 0.015f);
      metal(c, collar, m);
      // Runs half way between the two edges: 0.23 is the mean of 0.36 and 0.1, and 0.275 that of
      // 0.36 and 0.19.
      auto mid = neckArc(0.23f, 0.275f);
      for (V2 p : spaced(mid, 9)) gem(c, p, 0.025f, stone, std::nullopt);
      auto fringe = spaced(outer, 13);
      // Skips both ends, so 13 points give 11 drops. Writing i + 1 < size() also stays correct for
      // an empty list, where size() - 1 would wrap round.
      for (size_t i = 1; i + 1 < fringe.size(); ++i) drop(c, fringe[i] + V2{0, -0.01f}, 0.016f, m);
      break;
    }
    default: {  // choker with hanging drops
      auto line = neckArc(0.06f, 0.16f);
      Shape choker = polyline(line, 0.034f);
      metal(c, choker, m);
      auto studs = spaced(line, 9);
      for (size_t i = 0; i < studs.size(); ++i) {
        gem(c, studs[i], 0.017f, stone, std::nullopt);
        // The first and last stud carry no pearl, which leaves seven pearls under nine studs.
        if (i > 0 && i + 1 < studs.size()) pearl(c, studs[i] + V2{0, 0.06f}, 0.015f);
      }
      drop(c, line[line.size() / 2] + V2{0, 0.025f}, 0.03f, stone);
      break;
    }
  }
}

// Here look.color is the colour of the beads, while the metal comes from look.trim. The strings
// and the pendant both hang from tip, so changing depth moves the whole piece.
void paintMangalsutra(Canvas& c, const Look& look) {
  Rgba bead = look.color.value_or(hex(0x1d1a22));
  Rgba m = look.trim.value_or(kGold);
  Rgba stone = look.patternColor.value_or(hex(0xe8f2ff));
  // Style 4 hangs lower, with its tip at y 2.88, where the others end at 2.65.
  float depth = look.style == 4 ? 0.95f : 0.72f;
  V2 tip{kMid, 1.93f + depth};
  // The string stops 0.02 short of the middle, and its mirror image does the same, leaving a gap
  // of 0.04 for the pendant. The last control point is tied to tip.y, so the curve keeps its shape
  // near the end at either depth.
  auto left =
      cubicCurve({1.37f, 1.92f}, {1.3f, 2.2f}, {1.36f, tip.y - 0.2f}, tip + V2{-0.02f, 0}, 20);
  auto right = mirrorPoints(left, kMid);
  for (const auto& side : {left, right}) {
    auto beads = spaced(side, 26);
    for (size_t i = 0; i < beads.size(); ++i) {
      // Every sixth bead is gold, starting with the fourth: of 26 beads a side these are 3, 9, 15
      // and 21. The index starts again for each side, so the pattern matches left and right.
      bool goldBead = i % 6 == 3;
      Shape b = circle(beads[i], goldBead ? 0.013f : 0.011f);
      if (goldBead)
        metal(c, b, m);
      else {
        c.fill(b, bead);
        // A tiny highlight, up and to the left, keeps dark beads from looking flat.
        c.fill(circle(beads[i] + V2{-0.004f, -0.004f}, 0.004f), withAlpha(kWhite, 0.5f));
      }
    }
  }
  switch (look.style) {
    case 2:  // a single stone
      gem(c, tip + V2{0, 0.05f}, 0.04f, stone, m);
      break;
    case 3:  // a gold drop
      metal(c, circle(tip + V2{0, 0.015f}, 0.015f), m);
      drop(c, tip + V2{0, 0.02f}, 0.04f, m);
      break;
    case 4:  // a small heart
      metal(c, heart({tip.x - 0.05f, tip.y, tip.x + 0.05f, tip.y + 0.09f}), m);
      break;
    default: {  // twin gold bowls
      metal(c, circle(tip + V2{0, 0.01f}, 0.014f), m);
      // The centres are 0.07 apart and the radii 0.034, so the bowls sit side by side with a
      // hair's breadth between them. The darker disc makes each look hollow.
      for (float dx : {-0.035f, 0.035f}) {
        Shape bowl = circle(tip + V2{dx, 0.06f}, 0.034f);
        metal(c, bowl, m);
        c.fill(circle(tip + V2{dx, 0.06f}, 0.016f), withAlpha(darken(m, 0.3f), 0.6f));
      }
      break;
    }
  }
}

void paintHeadNecklace(Canvas& c, const Look& look) {
  Rgba m = look.color.value_or(kGold);
  Rgba stone = look.patternColor.value_or(kRuby);
  V2 top{kMid, 0.6f}, pendant{kMid, 0.78f};
  // Draws a thin metal line and sets pearls along it. It holds c and m by reference, so it must
  // not outlive this call.
  auto chain = [&](const std::vector<V2>& line, int beads) {
    metal(c, polyline(line, 0.006f), m);
    for (V2 p : spaced(line, beads)) pearl(c, p, 0.011f);
  };
  // The parting chain belongs to every style and is painted first, so that the pendant covers its
  // lower end.
  chain({top, pendant}, 5);
  switch (look.style) {
    case 2: {  // strands along the hairline to the temples
      for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 2; ++k) {
          // The second strand is the first one moved down by 0.05. The gem is painted after both,
          // over the point where they meet in the middle.
          float d = 0.05f * static_cast<float>(k);
          auto line = quadCurve({kMid, 0.66f + d}, {kMid + side * 0.42f, 0.72f + d},
                                {kMid + side * 0.5f, 1.0f + d}, 14);
          chain(line, 9);
        }
      gem(c, pendant + V2{0, 0.02f}, 0.035f, stone, m);
      drop(c, pendant + V2{0, 0.055f}, 0.016f, m);
      break;
    }
    case 3: {  // a round dome pendant
      Shape dome = circle(pendant + V2{0, 0.05f}, 0.06f);
      metal(c, dome, m);
      for (int i = 0; i < 8; ++i) {
        float a = 2 * kPi * static_cast<float>(i) / 8;
        // Eight small dents ring the dome's centre at 0.04. They reach 0.049 out, inside the
        // dome's 0.06, and leave room for the 0.018 stone in the middle.
        c.fill(circle(pendant + V2{std::cos(a) * 0.04f, 0.05f + std::sin(a) * 0.04f}, 0.009f),
               withAlpha(darken(m, 0.35f), 0.7f));
      }
      gem(c, pendant + V2{0, 0.05f}, 0.018f, stone, std::nullopt);
      break;
    }
    case 4: {  // a crescent pendant with pearls below
      V2 mc = pendant + V2{0, 0.04f};
      // Cutting a smaller circle 0.03 higher leaves a crescent open at the top. Five pearls follow
      // its lower edge, and the gem sits in the opening.
      metal(c, circle(mc, 0.06f) - circle(mc + V2{0, -0.03f}, 0.045f), m);
      for (int i = 0; i <= 4; ++i) {
        float a = kPi * (0.15f + 0.7f * static_cast<float>(i) / 4);
        pearl(c, mc + V2{std::cos(a) * 0.07f, std::sin(a) * 0.07f}, 0.011f);
      }
      gem(c, pendant, 0.018f, stone, m);
      break;
    }
    default: {  // a round pendant with one drop
      gem(c, pendant + V2{0, 0.03f}, 0.034f, stone, m);
      pearl(c, pendant + V2{0, 0.095f}, 0.014f);
      break;
    }
  }
}

void paintNoseRing(Canvas& c, const Look& look) {
  Rgba m = look.color.value_or(kGold);
  Rgba stone = look.patternColor.value_or(kRuby);
  // The ring is worn on one side, a little right of the middle, and every style places its parts
  // from this point.
  V2 nostril{1.545f, 1.345f};
  // Only the default style uses this chain. It begins just beside the ring, dips across the cheek
  // and rises to (1.93, 1.0).
  auto chainToEar = [&]() {
    auto line = quadCurve(nostril + V2{0.07f, 0.0f}, {1.82f, 1.5f}, {1.93f, 1.0f}, 18);
    metal(c, polyline(line, 0.005f), m);
    for (V2 p : spaced(line, 12)) pearl(c, p, 0.009f);
  };
  switch (look.style) {
    case 2:  // a small stud
      gem(c, nostril, 0.014f, stone, m);
      break;
    case 3:  // a small plain hoop
      metal(
          c,
          circle(nostril + V2{0.01f, 0.035f}, 0.04f) - circle(nostril + V2{0.01f, 0.035f}, 0.031f),
          m);
      break;
    case 4: {  // a wide ring hung with a cluster of pearls
      V2 rc = nostril + V2{0.03f, 0.055f};
      metal(c, circle(rc, 0.065f) - circle(rc, 0.054f), m);
      // This offset is about 0.065 long, the ring's outer radius, so the cluster hangs from the
      // rim. The gem is painted last to cover the joint.
      V2 low = rc + V2{0.02f, 0.062f};
      for (V2 d : {V2{-0.022f, 0.02f}, V2{0.022f, 0.02f}, V2{0, 0.045f}}) pearl(c, low + d, 0.014f);
      gem(c, low, 0.014f, stone, m);
      break;
    }
    default: {  // a large nath with a stone and a chain to the ear
      V2 rc = nostril + V2{0.035f, 0.05f};
      // The chain goes first so that the ring lies over it. The stone and both pearls have offsets
      // of 0.060 to 0.063 from rc, which puts them on the rim.
      chainToEar();
      metal(c, circle(rc, 0.062f) - circle(rc, 0.052f), m);
      gem(c, rc + V2{0.045f, 0.04f}, 0.015f, stone, m);
      pearl(c, rc + V2{0.015f, 0.06f}, 0.011f);
      pearl(c, rc + V2{0.062f, 0.012f}, 0.011f);
      break;
    }
  }
}

void paintFlower(Canvas& c, const Look& look) {
  switch (look.style) {
    case 2: {  // a string of jasmine buds, dotted with rosebuds, down from the bun
      Rgba color = look.color.value_or(hex(0xfffbf0));
      Rgba accent = look.patternColor.value_or(hex(0xe84a6f));
      auto line = cubicCurve({1.86f, 0.72f}, {2.1f, 1.2f}, {2.12f, 1.7f}, {2.05f, 2.3f}, 24);
      c.fill(polyline(line, 0.008f), hex(0x5fa052));
      auto buds = spaced(line, 14);
      for (size_t i = 0; i < buds.size(); ++i) {
        float s = i % 2 == 0 ? 1.0f : -1.0f;
        // Buds 2, 6 and 10 of the 14 become roses. The blossoms left over lean right at even
        // numbers and left at odd ones, and the index doubles as their turn.
        if (i % 4 == 2)
          rose(c, buds[i], 0.04f, accent);
        else
          blossom(c, buds[i] + V2{s * 0.018f, 0}, 0.06f, 5, color, static_cast<float>(i));
      }
      break;
    }
    case 3: {  // a garland of small blossoms over the crown
      Rgba color = look.color.value_or(hex(0xf59ab8));
      auto line = arcPoints({kMid, 1.05f}, 0.5f, 0.48f, kPi * 1.08f, kPi * 1.92f, 24);
      auto pts = spaced(line, 9);
      for (size_t i = 0; i < pts.size(); ++i) {
        // A fifth of the vector from the arc's centre, so leaves point away from the head and are
        // about 0.1 long.
        V2 out = (pts[i] - V2{kMid, 1.05f}) * 0.2f;
        if (i % 2 == 0) leaf(c, pts[i], pts[i] + out + V2{0.04f, 0}, 0.03f);
      }
      // A separate loop, so that all leaves lie beneath the blossoms. Even places get larger
      // flowers in the full colour, odd ones smaller and paler.
      for (size_t i = 0; i < pts.size(); ++i)
        blossom(c, pts[i], i % 2 == 0 ? 0.08f : 0.065f, 5,
                i % 2 == 0 ? color : lighten(color, 0.5f), static_cast<float>(i));
      break;
    }
    case 4: {  // three flowers and leaves tucked over one ear
      Rgba color = look.color.value_or(hex(0xf48a3c));
      // Leaves come first so that the flowers cover their stems. The flowers differ in size, shade
      // and turn, and each overlaps those painted before it.
      leaf(c, {1.9f, 0.8f}, {2.12f, 0.62f}, 0.045f);
      leaf(c, {1.9f, 0.85f}, {2.08f, 1.08f}, 0.04f);
      blossom(c, {1.84f, 0.68f}, 0.11f, 6, color);
      blossom(c, {1.98f, 0.82f}, 0.09f, 6, lighten(color, 0.35f), 0.4f);
      blossom(c, {1.86f, 0.92f}, 0.08f, 6, darken(color, 0.1f), 0.2f);
      break;
    }
    default: {  // one big rose by the parting
      Rgba color = look.color.value_or(hex(0xe84a6f));
      // Both leaves grow from one point, which lies inside the rose's radius of 0.13 and is hidden
      // by it.
      leaf(c, {1.86f, 0.76f}, {2.1f, 0.68f}, 0.05f);
      leaf(c, {1.86f, 0.76f}, {1.98f, 0.98f}, 0.045f);
      rose(c, {1.84f, 0.72f}, 0.13f, color);
      break;
    }
  }
}

void paintCrown(Canvas& c, const Look& look) {
  Rgba m = look.color.value_or(kGold);
  Rgba stone = look.patternColor.value_or(kRuby);
  switch (look.style) {
    case 2: {  // a tall royal crown sitting on the crown of the head
      // Moves the whole crown down by 0.14, so y 0.6 becomes 0.74. Every part must go through it
      // to stay lined up; at(0, y).y is used where just the height is needed.
      auto at = [](float x, float y) { return V2{x, y + 0.14f}; };
      std::vector<V2> pts{at(1.16f, 0.6f),  at(1.1f, 0.26f), at(1.28f, 0.42f),
                          at(1.39f, 0.2f),  at(1.5f, 0.36f), at(1.61f, 0.2f),
                          at(1.72f, 0.42f), at(1.9f, 0.26f), at(1.84f, 0.6f)};
      Shape body = grow(polygon(pts), 0.012f);
      metal(c, body, m);
      c.fill(body & rect({1.0f, at(0, 0.44f).y, 2.0f, at(0, 0.5f).y}),
             withAlpha(darken(m, 0.3f), 0.5f));
      // The base band covers the lower edge of the body. Its stones sit at 0.575, the middle of
      // 0.52 and 0.63.
      metal(c, rect({1.13f, at(0, 0.52f).y, 1.87f, at(0, 0.63f).y}, 0.03f), m);
      for (V2 tip : {at(1.1f, 0.26f), at(1.39f, 0.2f), at(1.61f, 0.2f), at(1.9f, 0.26f)})
        pearl(c, tip, 0.03f);
      for (float x : {1.26f, 1.5f, 1.74f}) gem(c, at(x, 0.575f), 0.024f, stone, std::nullopt);
      gem(c, at(1.5f, 0.44f), 0.036f, stone, std::nullopt);
      break;
    }
    case 3: {  // a pearl tiara with fine spires
      auto line = arcPoints({kMid, 1.02f}, 0.44f, 0.43f, kPi * 1.15f, kPi * 1.85f, 24);
      metal(c, polyline(line, 0.014f), m);
      auto pts = spaced(line, 13);
      for (size_t i = 0; i < pts.size(); ++i) {
        // Made into a unit vector below, so that h is a true length. The points lie on an arc well
        // away from the centre, which keeps the length above zero.
        V2 out = pts[i] - V2{kMid, 1.02f};
        out = out / length(out);
        // Spires rise from 0.05 at the ends to 0.1 at i 3 and 0.15 at i 6. The 12 here and the 6
        // for the large pearl assume 13 points, so all three must change together.
        float h = 0.05f + 0.1f * std::pow(std::sin(kPi * static_cast<float>(i) / 12), 2.0f);
        metal(c, polyline({pts[i], pts[i] + out * h}, 0.006f), m);
        pearl(c, pts[i] + out * h, i == 6 ? 0.03f : 0.016f);
      }
      break;
    }
    case 4: {  // a tiara of hearts
      auto line = arcPoints({kMid, 1.02f}, 0.45f, 0.44f, kPi * 1.12f, kPi * 1.88f, 24);
      metal(c, polyline(line, 0.018f), m);
      auto pts = spaced(line, 7);
      for (size_t i = 0; i < pts.size(); ++i) {
        V2 out = pts[i] - V2{kMid, 1.02f};
        out = out / length(out);
        // The middle heart of seven is largest at 0.15, hearts 1 and 5 are 0.1 and the even ones
        // 0.07. Just hearts 1, 3 and 5 get a stone.
        float s = i == 3 ? 0.15f : (i % 2 == 1 ? 0.1f : 0.07f);
        // Lifts the heart by slightly more than half its size so that it stands on the band
        // instead of being centred on it.
        V2 at = pts[i] + out * (s * 0.55f);
        Shape h = heart({at.x - s / 2, at.y - s / 2, at.x + s / 2, at.y + s / 2});
        metal(c, h, m);
        if (i == 3 || i % 2 == 1) gem(c, at, s * 0.16f, stone, std::nullopt);
      }
      break;
    }
    default: {  // a tiara of five spires, the middle one tallest
      V2 centre{kMid, 1.02f};
      // Maps t from 0 to 1 onto the band from left to right. At t 0.5 the angle is 1.5 pi, the top
      // of the arc, at y 1.02 - 0.44, or 0.58. Spires and stones use it too, so they stay on the
      // band.
      auto onArc = [&](float t) {
        float a = kPi * (1.12f + 0.76f * t);
        return V2{centre.x + std::cos(a) * 0.45f, centre.y + std::sin(a) * 0.44f};
      };
      std::vector<V2> arc;
      for (int i = 0; i <= 24; ++i) arc.push_back(onArc(static_cast<float>(i) / 24));
      Shape tiara = polyline(arc, 0.028f);
      // Read in pairs with heights: both lists need five entries and are symmetrical about the
      // middle.
      const float spots[] = {0.12f, 0.31f, 0.5f, 0.69f, 0.88f};
      const float heights[] = {0.09f, 0.14f, 0.22f, 0.14f, 0.09f};
      std::vector<V2> tips;
      for (int k = 0; k < 5; ++k) {
        V2 base = onArc(spots[k]);
        V2 out = (base - centre) / length(base - centre);
        V2 across{-out.y, out.x};
        // Taller spires get wider bases: w is 0.105 for the middle one and 0.0725 for the
        // outermost.
        float h = heights[k], w = 0.05f + h * 0.25f;
        V2 tip = base + out * h;
        tips.push_back(tip);
        // The control points lie close to the axis at half height, so both flanks curve inward to
        // a sharp tip. The second flank runs from the tip back down, which makes one closed
        // outline once it is appended.
        auto side =
            quadCurve(base + across * w, base + across * (w * 0.2f) + out * (h * 0.5f), tip, 8);
        auto other =
            quadCurve(tip, base - across * (w * 0.2f) + out * (h * 0.5f), base - across * w, 8);
        append(side, other);
        Shape spire = polygon(side);
        // Only the three taller spires are pierced; those of height 0.09 stay solid.
        if (h > 0.12f) spire = spire - circle(base + out * (h * 0.42f), w * 0.32f);
        // Spires and band are merged first and painted as metal once, so no seams show. That is
        // why the tips are kept in a list, as their pearls have to go on afterwards.
        tiara = tiara | spire;
      }
      metal(c, grow(tiara, 0.006f), m);
      for (int k = 0; k < 5; ++k) pearl(c, tips[k], k == 2 ? 0.026f : 0.018f);
      // These positions fall about midway between neighbouring spires.
      for (float t : {0.21f, 0.4f, 0.6f, 0.79f}) gem(c, onArc(t), 0.014f, stone, std::nullopt);
      V2 mid = onArc(0.5f);
      // Pushes the centre stone 0.04 outward from the band, onto the foot of the tallest spire.
      gem(c, mid + (mid - centre) / length(mid - centre) * 0.04f, 0.03f, stone, std::nullopt);
      break;
    }
  }
}

}  // namespace bride::art::figure
