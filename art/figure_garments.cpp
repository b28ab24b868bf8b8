// Garments over the figure: dresses, tops and bottoms with their necklines,
// sleeves, skirts and trims, and the shoes and bag.
#include <algorithm>
#include <cmath>

#include "art/figure_draw.h"

namespace bride::art::figure {

namespace {

// The cut above the chest, removed from a bodice.
Shape neckline(int kind) {
  // Each case returns the area to cut away, not the edge itself. Cases 1 and 4 remove everything
  // above a curve, which is what bares the shoulders; the others remove a closed shape around the
  // neck.
  switch (kind) {
    case 1: {  // sweetheart, strapless
      // Four curves run left to right and share their end points. They mirror each other about x =
      // 1.5, where the line dips to 2.56 between the two raised cups.
      auto pts = quadCurve({0.8f, 2.46f}, {1.05f, 2.46f}, {1.22f, 2.4f}, 8);
      append(pts, quadCurve({1.22f, 2.4f}, {1.42f, 2.38f}, {1.5f, 2.56f}, 8));
      append(pts, quadCurve({1.5f, 2.56f}, {1.58f, 2.38f}, {1.78f, 2.4f}, 8));
      append(pts, quadCurve({1.78f, 2.4f}, {1.95f, 2.46f}, {2.2f, 2.46f}, 8));
      return aboveCurve(pts);
    }
    case 2:  // deep V
      return grow(
          polygon({{1.3f, 1.6f}, {1.7f, 1.6f}, {1.72f, 2.06f}, {1.5f, 2.62f}, {1.28f, 2.06f}}),
          0.02f);
    case 3:  // round, close to the neck
      return ellipse({kMid, 2.02f}, 0.22f, 0.16f);
    case 4:  // straight across, off the shoulders
      return aboveCurve(quadCurve({0.6f, 2.36f}, {1.5f, 2.5f}, {2.4f, 2.36f}, 12));
    default:  // a deep scoop
      // Reaches down to 2.05 + 0.32 = 2.37, against 2.18 for the round neck of case 3.
      return ellipse({kMid, 2.05f}, 0.25f, 0.32f);
  }
}

// The visible edge of a neckline, for trim along it.
Shape necklineEdge(int kind, float w) {
  // The strip lies just outside the cut, on the cloth side, but it also runs on where there is no
  // cloth. Callers therefore intersect it with the garment before painting.
  return grow(neckline(kind), w) - neckline(kind);
}

enum class Sleeve { None, Cap, Puff, Elbow, Full };

// Builds sleeves from the arm's own joints, so they follow the arm if those points move. The
// joints describe only the arm on the viewer's left; mirroring about kMid adds the other one.
Shape sleeveShape(Sleeve s) {
  switch (s) {
    case Sleeve::None:
      // A distance of 1000 at every point puts everything outside, so this shape is empty and can
      // still be combined or filled like the rest.
      return {[](V2) { return 1e3f; }, {}};
    case Sleeve::Cap:
      return mirrored(grow(capsule(kShoulder, lerp(kShoulder, kElbow, 0.35f), 0.11f, 0.1f), 0.03f),
                      kMid);
    case Sleeve::Puff:
      return mirrored(ellipse(lerp(kShoulder, kElbow, 0.25f) + V2{-0.02f, 0}, 0.17f, 0.2f), kMid);
    case Sleeve::Elbow:
      return mirrored(grow(capsule(kShoulder, kElbow + V2{-0.01f, 0.05f}, 0.11f, 0.1f), 0.03f),
                      kMid);
    case Sleeve::Full: {
      // The forearm widens from 0.2 at the elbow to 0.24 at the wrist, with the extra width on the
      // outer side.
      Shape bell = polygon({kElbow + V2{-0.1f, 0}, kElbow + V2{0.1f, 0}, kWrist + V2{0.1f, -0.02f},
                            kWrist + V2{-0.14f, 0.0f}});
      return mirrored(grow(capsule(kShoulder, kElbow, 0.11f, 0.09f), 0.03f) | grow(bell, 0.02f),
                      kMid);
    }
  }
  return {[](V2) { return 1e3f; }, {}};
}

// Where a sleeve ends on the arm, for a cuff.
Shape cuff(Sleeve s, float w) {
  // Cuts the finished sleeve with one horizontal line, keeping what lies below it. The sleeve is
  // already a mirrored pair, so a line across the whole figure width trims both arms at once.
  Shape sl = sleeveShape(s);
  if (s == Sleeve::None) return sl;
  V2 end = s == Sleeve::Cap     ? lerp(kShoulder, kElbow, 0.35f)
           : s == Sleeve::Puff  ? lerp(kShoulder, kElbow, 0.45f)
           : s == Sleeve::Elbow ? kElbow + V2{-0.01f, 0.05f}
                                : kWrist;
  // Capsule sleeves have a rounded end that runs past their end point, so the line moves down by
  // 0.09 with them. For an elbow sleeve and w = 0.05 it lies at 3.33 + 0.09 - 0.05 = 3.37. The
  // full sleeve ends flat at the wrist and needs no shift.
  float y = end.y + (s == Sleeve::Full ? 0.0f : 0.09f);
  return sl & belowCurve({{0, y - w}, {kFigureWidth, y - w}});
}

// A skirt from `top` (half width `topHalf`) down its right side through the
// given curve to the hem; the left side is its mirror. The hem dips toward
// the middle, as a round skirt seen from the front does.
struct Skirt {
  Shape shape;
  std::vector<V2> hem;  // right to left
  float top, topHalf;
};

Skirt skirt(float top, float topHalf, std::vector<V2> rightSide, float dip) {
  V2 corner = rightSide.back();
  float half = corner.x - kMid;
  std::vector<V2> hem;
  // t runs from 1 at the right corner through 0 in the middle to -1 at the left, giving 25 points.
  // With half = 1.3, a corner at y 7.05 and dip = 0.1, i = 12 gives (1.5, 7.15).
  for (int i = 0; i <= 24; ++i) {
    float t = 1 - 2 * static_cast<float>(i) / 24;
    // Rounding could push 1 - t * t slightly below zero; the max keeps the square root from
    // returning NaN.
    hem.push_back({kMid + half * t, corner.y + dip * std::sqrt(std::max(0.0f, 1 - t * t))});
  }
  // The outline goes round once: top right, down the right side, along the hem to the left, up the
  // left side. Changing the direction of one piece would make the polygon cross itself.
  std::vector<V2> outline{{kMid + topHalf, top}};
  append(outline, rightSide);
  append(outline, hem);
  append(outline, reversed(mirrorPoints(rightSide, kMid)));
  outline.push_back({kMid - topHalf, top});
  // Only the shape is grown; the hem keeps its original points, from which the pleats and the
  // border are measured.
  return {grow(polygon(outline), 0.01f), hem, top, topHalf};
}

void paintSkirt(Canvas& c, const Skirt& s, const Fabric& f, int pleats, float hemBand) {
  cloth(c, s.shape, f);
  std::vector<V2> tops, bottoms;
  // Starts at 1, so `pleats` sections are divided by pleats - 1 strokes and none falls on the side
  // edges.
  for (int i = 1; i < pleats; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(pleats);
    tops.push_back({kMid + s.topHalf * (2 * t - 1) * 0.85f, s.top + 0.05f});
    // The tops go left to right but the hem is stored right to left, hence 1 - t. With 11 pleats,
    // i = 1 gives 0.909 * 24 = 21.8, rounded to hem point 22, near the left corner.
    size_t h = static_cast<size_t>(std::lround((1 - t) * static_cast<float>(s.hem.size() - 1)));
    bottoms.push_back(s.hem[h]);
  }
  folds(c, s.shape, tops, bottoms, f.color);
  if (f.trim && hemBand > 0) {
    std::vector<V2> edge;
    // Walks the hem backwards to get a left-to-right line and lifts it by the band's height, so
    // the border follows the hem's dip instead of cutting straight across.
    for (auto it = s.hem.rbegin(); it != s.hem.rend(); ++it) edge.push_back(*it - V2{0, hemBand});
    Shape border = s.shape & belowCurve(edge);
    band(c, border, *f.trim);
    std::vector<V2> inner;
    // A second, thin line at 1.45 times the band's height leaves a gap of cloth: for a 0.3 band
    // its centre is 0.435 above the hem.
    for (auto it = s.hem.rbegin(); it != s.hem.rend(); ++it)
      inner.push_back(*it - V2{0, hemBand * 1.45f});
    c.fill(polyline(inner, 0.012f) & s.shape, *f.trim);
  }
}

// Cuts the band from the torso's outline, so it is exactly as wide as the waist at that height,
// plus 0.01. It is painted after the skirt or trousers, and after the bodice where there is one,
// to cover the join.
void waistBand(Canvas& c, float y, float h, const Fabric& f) {
  Shape w = torso() & rect({0.5f, y, 2.5f, y + h});
  // Without a trim the band is a slightly darker cloth colour, so it still shows; the three stones
  // are then left out.
  Rgba color = f.trim.value_or(darken(f.color, 0.15f));
  band(c, grow(w, 0.01f), color);
  if (f.trim)
    for (float x : {1.3f, 1.5f, 1.7f})
      gem(c, {x, y + h / 2}, h * 0.22f, inkFor(*f.trim), std::nullopt);
}

// A fitted bodice from the neckline down to `bottom`, pointed `dip` lower at
// the middle, with sleeves.
void bodice(Canvas& c, const Fabric& f, float bottom, int neck, Sleeve sleeve, float dip = 0) {
  constexpr float kTrim = 0.05f;
  // Gives the bottom edge raised by `lift`: 0 cuts the bodice, and a small lift marks the top of
  // its trim. Only the middle point takes the dip, so bottom = 3.38 and dip = 0.16 make a point
  // reaching 3.54.
  auto hemAt = [&](float lift) {
    return std::vector<V2>{{0.5f, bottom - lift},
                           {1.1f, bottom - lift},
                           {kMid, bottom + dip - lift},
                           {1.9f, bottom - lift},
                           {2.5f, bottom - lift}};
  };
  Shape top = (torso() & aboveCurve(hemAt(0))) - neckline(neck);
  // Sleeves go first so that the bodice covers their inner ends at the shoulder. The extra dark
  // edge keeps an arm distinct from a body of the same cloth.
  if (sleeve != Sleeve::None) {
    Shape sl = sleeveShape(sleeve);
    cloth(c, sl, f);
    c.fill(sl, withAlpha(darken(f.color, 0.55f), 0.55f), 0, 0.018f);
  }
  cloth(c, top, f);
  c.fill(top & ellipse({kMid, 2.7f}, 0.18f, 0.5f), withAlpha(lighten(f.color, 0.5f), 0.12f), 0.2f);
  if (f.trim) {
    // Intersecting with `top` keeps the neckline trim off the bare skin and within the bodice.
    band(c, necklineEdge(neck, kTrim) & top, *f.trim);
    // Uses the same edge as the cut, lifted by 0.06, so the trim keeps its depth along a pointed
    // hem.
    band(c, top & belowCurve(hemAt(kTrim * 1.2f)), *f.trim);
    if (sleeve != Sleeve::None) band(c, cuff(sleeve, kTrim), *f.trim);
  }
}

// A sheer drape from the shoulder on the viewer's left, across the body and down the other side.
// It is painted after the gown, since its partly transparent fill is meant to let the cloth below
// show through.
void dupatta(Canvas& c, const Fabric& f) {
  Rgba veil = f.trim ? lighten(*f.trim, 0.35f) : lighten(f.color, 0.6f);
  Rgba edge = f.trim.value_or(kGold);
  auto upper = cubicCurve({1.14f, 2.06f}, {1.5f, 2.5f}, {1.95f, 3.0f}, {2.12f, 3.9f}, 16);
  // Starts where the first curve ended and in nearly the same direction, so the long edge has no
  // visible kink.
  append(upper, cubicCurve({2.12f, 3.9f}, {2.26f, 4.6f}, {2.3f, 5.3f}, {2.42f, 5.95f}, 12));
  auto lower = cubicCurve({0.88f, 2.2f}, {1.3f, 2.8f}, {1.72f, 3.3f}, {1.86f, 4.0f}, 16);
  append(lower, cubicCurve({1.86f, 4.0f}, {1.98f, 4.7f}, {2.0f, 5.4f}, {2.02f, 6.05f}, 12));
  std::vector<V2> outline = upper;
  // Both edges were built from top to bottom; reversing the lower one closes the outline without
  // crossing.
  append(outline, reversed(lower));
  Shape drape = grow(polygon(outline), 0.01f);
  c.fill(drape, patternPaint(withAlpha(veil, 0.45f), withAlpha(lighten(edge, 0.5f), 0.6f),
                             Pattern::Dots, 0.12f, c.pixel()));
  c.fill(polyline(upper, 0.022f) | polyline(lower, 0.022f), withAlpha(edge, 0.95f));
  Shape hem = drape & belowCurve({{1.9f, 5.82f}, {2.5f, 5.86f}});
  band(c, hem, edge);
}

}  // namespace

// Every style paints the skirt first and the bodice over it. The bodice ends 0.08 to 0.1 below the
// skirt's top, for example 3.38 against 3.3, so no skin shows between them. Styles other than 2, 3
// and 4 get the ball gown.
void paintDress(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0xd2385e));
  switch (look.style) {
    case 2: {  // lehenga-style gown: V neck, elbow sleeves, wide A-line
      Skirt s =
          skirt(3.3f, 0.38f,
                cubicCurve({1.88f, 3.3f}, {2.05f, 4.2f}, {2.6f, 6.0f}, {2.8f, 7.05f}, 16), 0.1f);
      paintSkirt(c, s, f, 11, 0.3f);
      bodice(c, f, 3.4f, 2, Sleeve::Elbow);
      // Must follow the bodice, whose lower edge at 3.4 crosses the skirt; the drape then goes
      // over both.
      waistBand(c, 3.24f, 0.12f, f);
      dupatta(c, f);
      break;
    }
    case 3: {  // mermaid gown: close to the knee, then a flare
      auto side = cubicCurve({1.86f, 3.3f}, {2.06f, 3.75f}, {2.08f, 4.3f}, {1.88f, 5.5f}, 14);
      // From the knee the half width grows from about 0.36 to 1.12 at the hem, which makes the
      // flare.
      append(side, cubicCurve({1.86f, 5.5f}, {1.86f, 6.2f}, {2.3f, 6.7f}, {2.62f, 7.08f}, 14));
      Skirt s = skirt(3.3f, 0.36f, side, 0.08f);
      paintSkirt(c, s, f, 7, 0.22f);
      bodice(c, f, 3.38f, 3, Sleeve::Full, 0.1f);
      break;
    }
    case 4: {  // anarkali: flared from under the bust, with many pleats
      // The skirt begins at 2.9 rather than 3.3, and the bodice is shortened to 3.0 to match.
      Skirt s =
          skirt(2.9f, 0.46f,
                cubicCurve({1.96f, 2.9f}, {2.08f, 3.9f}, {2.7f, 5.6f}, {2.85f, 7.0f}, 16), 0.1f);
      paintSkirt(c, s, f, 19, 0.28f);
      bodice(c, f, 3.0f, 0, Sleeve::Full);
      break;
    }
    default: {  // ball gown: sweetheart bodice and a full skirt
      // The second curve point, at x 2.3 just below the waist, pushes the side out at once and
      // gives the skirt its round fullness.
      Skirt s =
          skirt(3.3f, 0.36f,
                cubicCurve({1.86f, 3.3f}, {2.3f, 3.5f}, {2.8f, 5.0f}, {2.86f, 7.08f}, 16), 0.12f);
      paintSkirt(c, s, f, 9, 0.2f);
      bodice(c, f, 3.38f, 1, Sleeve::None, 0.16f);
      break;
    }
  }
}

// The sleeveless and short styles rely on `bodice`; the tunic is assembled here because it runs on
// past the waist to 4.72.
void paintTop(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0xe66a8a));
  switch (look.style) {
    case 2: {  // long tunic with a V neck and full sleeves
      Shape tunic = polygon({{1.12f, 3.2f}, {1.88f, 3.2f}, {2.1f, 4.7f}, {0.9f, 4.7f}});
      Shape slits = mirrored(polygon({{0.88f, 4.72f}, {1.0f, 4.72f}, {0.97f, 4.3f}}), kMid);
      // The slits are removed after torso and tunic are joined, so they cut through the combined
      // cloth at both side seams.
      Shape body = (torso() | grow(tunic, 0.02f)) - slits;
      Shape top = (body & rect({0.5f, 1.9f, 2.5f, 4.72f})) - neckline(2);
      // As in `bodice`, the sleeves come first and the body overlaps them.
      cloth(c, sleeveShape(Sleeve::Full), f);
      cloth(c, top, f);
      if (f.trim) {
        band(c, necklineEdge(2, 0.05f) & top, *f.trim);
        band(c, top & rect({0.5f, 4.62f, 2.5f, 4.8f}), *f.trim);
        band(c, cuff(Sleeve::Full, 0.06f), *f.trim);
      }
      // The first button, at 2.72, sits just below the V, whose tip ends near 2.64.
      for (float y : {2.72f, 2.92f, 3.12f})
        gem(c, {kMid, y}, 0.018f, f.trim.value_or(kGold), std::nullopt);
      break;
    }
    case 3: {  // peplum: fitted, with a ruffle flaring at the waist
      Shape ruffle = polygon({{1.14f, 3.25f}, {1.86f, 3.25f}, {2.1f, 3.78f}, {0.9f, 3.78f}});
      // Seven circles of radius 0.1 stand 0.177 apart, less than their diameter, so they overlap
      // into an unbroken scalloped hem from 0.87 to about 2.13.
      for (int i = 0; i < 7; ++i)
        ruffle = ruffle | circle({0.97f + static_cast<float>(i) * 0.177f, 3.78f}, 0.1f);
      cloth(c, ruffle, f);
      folds(c, ruffle, {{1.25f, 3.3f}, {1.4f, 3.3f}, {1.6f, 3.3f}, {1.75f, 3.3f}},
            {{1.05f, 3.8f}, {1.35f, 3.85f}, {1.65f, 3.85f}, {1.95f, 3.8f}}, f.color, 1.5f);
      // Removing the inner block leaves the scallops below 3.72, plus narrow slivers at the sides
      // beyond x 1.0 and 2.0, for the trim.
      if (f.trim)
        band(c,
             ruffle - grow(polygon({{1.0f, 3.0f}, {2.0f, 3.0f}, {2.0f, 3.72f}, {1.0f, 3.72f}}), 0),
             *f.trim);
      // Painted last: the bodice reaches 3.35 and hides the ruffle's top edge at 3.25.
      bodice(c, f, 3.35f, 1, Sleeve::Elbow);
      break;
    }
    case 4: {  // off-shoulder crop blouse with puffed sleeves
      bodice(c, f, 2.98f, 4, Sleeve::Puff);
      // Runs about 0.01 to 0.02 below the off-shoulder neckline, so the frill covers the cut edge.
      Shape frill = polyline(quadCurve({0.78f, 2.37f}, {1.5f, 2.52f}, {2.22f, 2.37f}, 16), 0.035f);
      // Clipped to body, sleeves and slightly widened arms; otherwise the frill's ends could hang
      // in the air beside the figure.
      c.fill(frill & (torso() | sleeveShape(Sleeve::Puff) | grow(arms(), 0.04f)),
             lighten(f.color, 0.25f));
      break;
    }
    default:  // choli: a short fitted blouse with cap sleeves
      // Ending at 2.98 leaves the midriff bare above the skirts of `paintBottom`, whose waistbands
      // start at 3.24.
      bodice(c, f, 2.98f, 0, Sleeve::Cap);
      break;
  }
}

void paintBottom(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0x9c3d7c));
  switch (look.style) {
    case 2: {  // straight trousers
      // Traces one leg, the viewer's left: down the outer side, across the ankle and up the inner
      // side to the crotch at x 1.5.
      std::vector<V2> leg =
          cubicCurve({1.12f, 3.3f}, {1.02f, 3.6f}, {0.96f, 3.9f}, {0.99f, 4.3f}, 8);
      append(leg, cubicCurve({0.99f, 4.3f}, {1.04f, 5.0f}, {1.14f, 5.6f}, {1.2f, 6.95f}, 12));
      append(leg, {{1.47f, 6.95f}, {1.46f, 5.6f}, {1.5f, 4.45f}});
      std::vector<V2> outline = leg;
      // That last point lies on the centre line and so meets its own mirror image, joining the two
      // legs into one outline that closes across the waist.
      append(outline, reversed(mirrorPoints(leg, kMid)));
      Shape pants = grow(polygon(outline), 0.01f);
      cloth(c, pants, f);
      c.fill(mirrored(polyline({{1.3f, 4.3f}, {1.33f, 6.9f}}, 0.01f), kMid),
             withAlpha(darken(f.color, 0.4f), 0.3f), 0.015f);
      // The centre seam stops at 4.4, just short of the crotch at 4.45.
      c.fill(polyline({{1.5f, 3.4f}, {1.5f, 4.4f}}, 0.008f),
             withAlpha(darken(f.color, 0.4f), 0.3f));
      waistBand(c, 3.3f, 0.1f, f);
      if (f.trim) band(c, pants & rect({0.5f, 6.86f, 2.5f, 7.0f}), *f.trim);
      break;
    }
    case 3: {  // sharara: trousers flaring wide from the knee
      // Matches the straight trousers down to the hip at 4.3; the cut only differs below that.
      std::vector<V2> leg =
          cubicCurve({1.12f, 3.3f}, {1.02f, 3.6f}, {0.96f, 3.9f}, {0.99f, 4.3f}, 8);
      append(leg, cubicCurve({0.99f, 4.3f}, {1.04f, 4.9f}, {1.14f, 5.3f}, {1.16f, 5.6f}, 8));
      append(leg, cubicCurve({1.16f, 5.6f}, {1.0f, 6.2f}, {0.86f, 6.7f}, {0.78f, 7.1f}, 10));
      // Each leg has its own sagging hem, lowest at (7.1 + 2 * 7.18 + 7.1) / 4 = 7.14.
      append(leg, quadCurve({0.78f, 7.1f}, {1.13f, 7.18f}, {1.48f, 7.1f}, 8));
      append(leg, {{1.47f, 5.6f}, {1.5f, 4.45f}});
      std::vector<V2> outline = leg;
      append(outline, reversed(mirrorPoints(leg, kMid)));
      Shape pants = grow(polygon(outline), 0.01f);
      cloth(c, pants, f);
      // Each leg gets its own five pleats, fanning out from the knee: the distance from the centre
      // line goes from 0.1–0.34 at the top to 0.06–0.7 at the hem.
      for (float side : {-1.0f, 1.0f}) {
        std::vector<V2> tops, bottoms;
        for (int i = 0; i < 5; ++i) {
          float t = static_cast<float>(i) / 4;
          tops.push_back({kMid + side * (0.1f + 0.24f * t), 5.6f});
          bottoms.push_back({kMid + side * (0.06f + 0.64f * t), 7.12f});
        }
        folds(c, pants, tops, bottoms, f.color);
      }
      waistBand(c, 3.3f, 0.1f, f);
      if (f.trim) band(c, pants & belowCurve({{0, 6.92f}, {kFigureWidth, 6.92f}}), *f.trim);
      break;
    }
    case 4: {  // tiered skirt: three ruffled tiers, each a little wider
      Skirt s =
          skirt(3.28f, 0.38f,
                cubicCurve({1.88f, 3.28f}, {2.0f, 4.2f}, {2.45f, 6.0f}, {2.62f, 7.06f}, 16), 0.08f);
      paintSkirt(c, s, f, 9, 0.16f);
      // The tiers are an illusion: one skirt is painted whole, and two ruffled seams are laid
      // across it.
      for (float y : {4.5f, 5.75f}) {
        // Estimates the skirt's half width on a straight line from waist to hem. At y 4.5 it gives
        // 0.38 + 0.323 * 0.78 = 0.63, a little wider than the curved side, so the seam reaches
        // both edges and the clip below trims it.
        float half = 0.38f + (y - 3.28f) / (7.06f - 3.28f) * 0.78f;
        std::vector<V2> edge;
        for (int i = 0; i <= 16; ++i) {
          float t = static_cast<float>(i) / 16;
          float x = kMid - half + 2 * half * t;
          // Adds two things to the height: a sag of up to 0.06 in the middle, like the hem's, and
          // a ripple of 0.02 with a little over six waves across the width.
          edge.push_back({x, y + 0.06f * std::sqrt(std::max(0.0f, 1 - (2 * t - 1) * (2 * t - 1))) +
                                 0.02f * std::sin(t * 40)});
        }
        Shape seam = polyline(edge, 0.03f) & s.shape;
        // The shadow is laid down 0.035 lower and before the seam, so it shows only beneath the
        // ruffle.
        c.fill(moved(seam, {0, 0.035f}), withAlpha(darken(f.color, 0.5f), 0.35f), 0.03f);
        c.fill(seam, f.trim ? *f.trim : lighten(f.color, 0.3f));
      }
      waistBand(c, 3.24f, 0.12f, f);
      break;
    }
    default: {  // lehenga: a wide pleated skirt from the waist
      Skirt s =
          skirt(3.28f, 0.38f,
                cubicCurve({1.88f, 3.28f}, {2.08f, 4.1f}, {2.66f, 6.0f}, {2.8f, 7.06f}, 16), 0.1f);
      paintSkirt(c, s, f, 13, 0.3f);
      // Starts above the skirt's top at 3.28 and ends at 3.36, so it covers that edge.
      waistBand(c, 3.24f, 0.12f, f);
      break;
    }
  }
}

void paintShoes(Canvas& c, const Look& look) {
  Rgba color = look.color.value_or(hex(0xc9465f));
  // Decoration falls back from the trim to the pattern colour and then to gold.
  Rgba deco = look.trim.value_or(look.patternColor.value_or(kGold));
  Shape foot = leftFoot();
  // Shapes here are drawn for the foot on the viewer's left only; this adds the other one.
  auto both = [](const Shape& s) { return mirrored(s, kMid); };
  // The gradient spans the shape's own box, so each piece, however thin, goes through the full
  // range from light to dark.
  auto shiny = [&](const Shape& s, Rgba base) {
    c.fill(s,
           verticalGradient({lighten(base, 0.25f), base, darken(base, 0.2f)}, s.box.y0, s.box.y1));
    c.fill(s, withAlpha(darken(base, 0.5f), 0.5f), 0, 0.02f);
  };
  // The heel shared by the sandals and the pumps, painted before the upper parts so that they
  // overlap its top.
  Shape spike = polygon({{1.395f, 7.12f}, {1.45f, 7.1f}, {1.44f, 7.3f}, {1.425f, 7.3f}});
  switch (look.style) {
    case 2: {  // embroidered slippers with a curled toe
      // The foot's outline, slightly enlarged, is cut along a sloping opening; the tapering
      // capsule adds the toe's upward curl.
      Shape shoe =
          (grow(foot, 0.022f) & belowCurve({{1.0f, 7.12f}, {1.3f, 7.05f}, {1.5f, 7.02f}})) |
          capsule({1.17f, 7.235f}, {1.105f, 7.15f}, 0.03f, 0.008f);
      Shape sole =
          polyline({{1.13f, 7.27f}, {1.26f, 7.265f}, {1.35f, 7.205f}, {1.44f, 7.165f}}, 0.016f);
      c.fill(both(sole), darken(color, 0.35f));
      c.fill(both(shoe), patternPaint(color, deco, Pattern::Dots, 0.045f, c.pixel()));
      c.fill(both(shoe), withAlpha(darken(color, 0.5f), 0.5f), 0, 0.02f);
      // Follows the same three points as the opening's cut, so the trim sits right on its edge.
      band(c, both(shoe & polyline({{1.0f, 7.12f}, {1.3f, 7.05f}, {1.5f, 7.02f}}, 0.025f)), deco);
      // `gem` takes a point, not a shape, so the pair is placed by hand: 1.24 mirrors to 3 - 1.24
      // = 1.76.
      gem(c, {1.24f, 7.14f}, 0.016f, deco, std::nullopt);
      gem(c, {1.76f, 7.14f}, 0.016f, deco, std::nullopt);
      break;
    }
    case 3: {  // strappy sandals on a slim heel
      Shape sole =
          polyline({{1.16f, 7.272f}, {1.26f, 7.262f}, {1.35f, 7.2f}, {1.43f, 7.16f}}, 0.014f);
      c.fill(both(spike), darken(color, 0.25f));
      c.fill(both(sole), darken(color, 0.3f));
      // Toe, instep and ankle straps are shaded one by one, so each has its own highlight.
      for (auto strap : {std::vector<V2>{{1.17f, 7.2f}, {1.23f, 7.26f}},
                         std::vector<V2>{{1.23f, 7.1f}, {1.3f, 7.2f}},
                         std::vector<V2>{{1.3f, 6.96f}, {1.43f, 6.96f}}}) {
        Shape st = polyline(strap, 0.016f);
        shiny(both(st), color);
      }
      gem(c, {1.3f, 6.965f}, 0.014f, deco, std::nullopt);
      gem(c, {1.7f, 6.965f}, 0.014f, deco, std::nullopt);
      break;
    }
    case 4: {  // platform wedges with an open toe
      Shape wedge = grow(polygon({{1.15f, 7.26f},
                                  {1.27f, 7.25f},
                                  {1.36f, 7.19f},
                                  {1.44f, 7.14f},
                                  {1.455f, 7.31f},
                                  {1.15f, 7.31f}}),
                         0.01f);
      c.fill(both(wedge),
             verticalGradient({lighten(deco, 0.3f), darken(deco, 0.15f)}, 7.1f, 7.32f));
      c.fill(both(wedge), withAlpha(darken(deco, 0.5f), 0.5f), 0, 0.015f);
      // The circle cut from the front of the upper opens the toe; the wedge below is already
      // painted.
      Shape upper = (grow(foot, 0.02f) & belowCurve({{1.0f, 7.12f}, {1.5f, 7.02f}})) -
                    circle({1.16f, 7.22f}, 0.05f);
      shiny(both(upper), color);
      break;
    }
    default: {  // pumps on a slim heel, with a bow
      c.fill(both(spike), darken(color, 0.3f));
      Shape shoe = grow(foot, 0.02f) & belowCurve({{1.0f, 7.1f}, {1.3f, 7.06f}, {1.5f, 7.0f}});
      shiny(both(shoe), color);
      c.fill(both(ellipse({1.2f, 7.2f}, 0.025f, 0.012f)), withAlpha(kWhite, 0.6f), 0.01f);
      V2 bow{1.27f, 7.1f};
      // Both loops start from the same point, and the knot is painted over it afterwards.
      c.fill(both(polygon({bow, bow + V2{-0.055f, -0.035f}, bow + V2{-0.05f, 0.03f}}) |
                  polygon({bow, bow + V2{0.045f, -0.04f}, bow + V2{0.05f, 0.025f}})),
             deco);
      c.fill(both(circle(bow, 0.015f)), darken(deco, 0.2f));
      break;
    }
  }
}

// Every bag is placed relative to the hand on the viewer's left, so it moves along when that point
// changes.
void paintBag(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0xe0a030));
  Rgba metalColor = look.trim.value_or(kGold);
  V2 hand = kHand;
  switch (look.style) {
    case 2: {  // clutch held under the hand
      // The flap and clasp are measured from this box; the clasp sits 0.01 above the flap's tip.
      Box b{hand.x - 0.27f, hand.y - 0.04f, hand.x + 0.27f, hand.y + 0.25f};
      Shape body = rect(b, 0.05f);
      cloth(c, body, f, 0.1f);
      Shape flap = grow(
          polygon(
              {{b.x0 + 0.02f, b.y0 + 0.01f}, {b.x1 - 0.02f, b.y0 + 0.01f}, {hand.x, b.y0 + 0.17f}}),
          0.015f);
      c.fill(flap, darken(f.color, 0.12f));
      c.fill(flap, withAlpha(darken(f.color, 0.5f), 0.5f), 0, 0.015f);
      gem(c, {hand.x, b.y0 + 0.16f}, 0.03f, f.ink, metalColor);
      break;
    }
    case 3: {  // a small handbag on a round handle
      // The upper half of an ellipse whose top is at the hand itself. The body is painted next and
      // covers the handle's two ends.
      c.fill(polyline(arcPoints({hand.x, hand.y + 0.2f}, 0.16f, 0.2f, kPi, 2 * kPi, 16), 0.022f),
             metalColor);
      Shape body = grow(polygon({{hand.x - 0.25f, hand.y + 0.2f},
                                 {hand.x + 0.25f, hand.y + 0.2f},
                                 {hand.x + 0.29f, hand.y + 0.55f},
                                 {hand.x - 0.29f, hand.y + 0.55f}}),
                        0.03f);
      cloth(c, body, f, 0.1f);
      band(c, body & rect({0, hand.y + 0.17f, kFigureWidth, hand.y + 0.25f}),
           f.trim.value_or(darken(f.color, 0.25f)));
      gem(c, {hand.x, hand.y + 0.3f}, 0.025f, f.ink, metalColor);
      break;
    }
    case 4: {  // a heart-shaped evening purse on a chain
      auto chain = quadCurve({hand.x + 0.03f, hand.y - 0.05f}, {hand.x + 0.1f, hand.y + 0.2f},
                             {hand.x + 0.02f, hand.y + 0.36f}, 10);
      // The chain is ten separate links; the last ones, down to 0.36 below the hand, disappear
      // behind the heart, which starts at 0.3.
      for (V2 p : spaced(chain, 10)) metal(c, circle(p, 0.016f), metalColor);
      Shape body = heart({hand.x - 0.24f, hand.y + 0.3f, hand.x + 0.24f, hand.y + 0.74f});
      // Filled directly rather than through `cloth`, so that a plain pattern can be replaced with
      // sequins.
      c.fill(body, patternPaint(f.color, f.ink,
                                f.pattern == Pattern::Plain ? Pattern::Sequins : f.pattern, 0.09f,
                                c.pixel()));
      c.fill(body, withAlpha(darken(f.color, 0.5f), 0.35f), 0, 0.05f);
      c.fill(ellipse({hand.x - 0.1f, hand.y + 0.42f}, 0.05f, 0.03f), withAlpha(kWhite, 0.5f),
             0.02f);
      break;
    }
    default: {  // potli: a round drawstring pouch hanging from the wrist
      // The knot where the pouch is gathered; sack, frill, strings and tassels are all offset from
      // it.
      V2 tie{hand.x, hand.y + 0.26f};
      for (float dx : {-0.035f, 0.035f})
        c.fill(polyline(quadCurve(tie + V2{dx, 0}, {hand.x + dx * 2.5f, hand.y - 0.02f},
                                  {hand.x, hand.y - 0.1f}, 10),
                        0.01f),
               metalColor);
      // Three curves go down the right side, round the bottom and up the left, ending 0.1 from the
      // start; the polygon closes that narrow neck.
      std::vector<V2> sack = cubicCurve(tie + V2{0.05f, 0}, tie + V2{0.12f, 0.04f},
                                        tie + V2{0.24f, 0.16f}, tie + V2{0.22f, 0.3f}, 10);
      append(sack, cubicCurve(tie + V2{0.22f, 0.3f}, tie + V2{0.2f, 0.46f}, tie + V2{-0.2f, 0.46f},
                              tie + V2{-0.22f, 0.3f}, 14));
      append(sack, cubicCurve(tie + V2{-0.22f, 0.3f}, tie + V2{-0.24f, 0.16f},
                              tie + V2{-0.12f, 0.04f}, tie + V2{-0.05f, 0}, 10));
      Shape pouch = grow(polygon(sack), 0.01f);
      Shape frill = polygon({tie + V2{-0.04f, 0.01f}, tie + V2{0.04f, 0.01f},
                             tie + V2{0.13f, -0.09f}, tie + V2{-0.13f, -0.09f}});
      // Six circles 0.044 apart, from -0.11 to 0.11, overlap into a ruffled top edge.
      for (int i = 0; i < 6; ++i)
        frill = frill | circle(tie + V2{-0.11f + 0.044f * static_cast<float>(i), -0.09f}, 0.028f);
      cloth(c, frill, f, 0.1f);
      cloth(c, pouch, f, 0.1f);
      folds(c, pouch, {tie + V2{-0.04f, 0.05f}, tie + V2{0, 0.05f}, tie + V2{0.04f, 0.05f}},
            {tie + V2{-0.17f, 0.36f}, tie + V2{0, 0.45f}, tie + V2{0.17f, 0.36f}}, f.color, 1.5f);
      c.fill(pouch & ellipse(tie + V2{-0.07f, 0.18f}, 0.05f, 0.07f), withAlpha(kWhite, 0.25f),
             0.04f);
      band(c, pouch & rect({0, tie.y + 0.27f, kFigureWidth, tie.y + 0.33f}),
           f.trim.value_or(metalColor));
      // The tie is painted after frill and pouch because it hides where they meet.
      metal(c, rect({tie.x - 0.075f, tie.y - 0.02f, tie.x + 0.075f, tie.y + 0.025f}, 0.02f),
            metalColor);
      for (float dx : {-0.06f, 0.06f}) {
        V2 t = tie + V2{dx, 0.02f};
        c.fill(polyline({t, t + V2{dx * 0.5f, 0.16f}}, 0.007f), metalColor);
        // The drop starts 0.02 above the cord's end, so the two stay connected.
        drop(c, t + V2{dx * 0.5f, 0.14f}, 0.02f, metalColor);
      }
      break;
    }
  }
}

}  // namespace bride::art::figure
