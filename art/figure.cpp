// The bride figure (body, face, a plain slip and tied-back hair) and every
// wardrobe piece and jewel drawn over it, in the shared 3 x 7.5 figure frame.
// Distances are in figure units throughout; the canvas view does the scaling.
#include "art/figure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace bride::art {

namespace {

// Paired parts are built on one side and reflected about this x, so a point at x lands at 3 - x:
// the shoulder at 0.99 gives its twin at 2.01. Many curves below spell 1.5 out as a number, so
// changing this constant alone would pull the mirrored pieces away from them.
constexpr float kMid = 1.5f;  // the figure's centre line
constexpr float kPi = std::numbers::pi_v<float>;

Rgba hex(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f, 1};
}

// The fallback when a look names no skin. The brows and the tinted lipstick style mix with this
// constant directly, whatever skin the look carries.
const Rgba kSkin = hex(0xf1c7a5);
const Rgba kHair = hex(0x3a2320);
const Rgba kGold = hex(0xe8b948);
const Rgba kRuby = hex(0xd0223f);
const Rgba kPearl = hex(0xfbf3e6);
const Rgba kLash = hex(0x2b1b1d);

// ---------------------------------------------------------------- the body

Shape face() {
  // The upper ellipse is the skull, from y 0.55 to 1.49, and the narrower lower one carries the
  // chin to 1.64. The soft seam of 0.14 fills the notches where the two outlines cross, which a
  // plain union would leave as corners in the cheeks.
  return blend(ellipse({kMid, 1.02f}, 0.43f, 0.47f), ellipse({kMid, 1.3f}, 0.31f, 0.34f), 0.14f);
}
Shape ears() {
  return mirrored(ellipse({1.075f, 1.16f}, 0.065f, 0.1f), kMid);
}
// Runs from 1.45, above the chin at 1.64, to 2.1, below the top of the torso at 1.92, so the union
// with both leaves no gap.
Shape neck() {
  return rect({1.365f, 1.45f, 1.635f, 2.1f}, 0.07f);
}

// The right half is listed from the neck down and its mirror image is appended in reverse, so the
// outline comes back up the left side. Without the reversal it would jump from the hem to the neck
// and cross itself.
std::vector<V2> torsoOutline() {
  std::vector<V2> right{{1.5f, 1.92f},  {1.66f, 1.95f}, {1.86f, 2.0f}, {2.0f, 2.07f},
                        {2.07f, 2.22f}, {2.05f, 2.55f}, {2.0f, 2.8f},  {1.92f, 3.05f},
                        {1.84f, 3.32f}, {1.88f, 3.6f},  {1.98f, 3.9f}, {2.02f, 4.15f},
                        {2.0f, 4.3f},   {1.5f, 4.36f}};
  std::vector<V2> all = right;
  append(all, reversed(mirrorPoints(right, kMid)));
  return all;
}
Shape torso() {
  return grow(polygon(torsoOutline()), 0.015f);
}

// The figure's right arm is on the viewer's left; each is drawn as a pair.
const V2 kShoulder{0.99f, 2.23f}, kElbow{0.86f, 3.28f}, kWrist{0.79f, 4.18f}, kHand{0.775f, 4.34f};
Shape upperArms() {
  return mirrored(capsule(kShoulder, kElbow, 0.11f, 0.08f), kMid);
}
Shape forearms() {
  return mirrored(capsule(kElbow, kWrist, 0.08f, 0.058f), kMid);
}
Shape hands() {
  return mirrored(ellipse(kHand, 0.07f, 0.12f), kMid);
}
Shape arms() {
  return upperArms() | forearms() | hands();
}

// The knee radius of 0.125 is shared by thigh and shin for the same reason as at the elbow: a
// different value in either would show as a step.
const V2 kHip{1.29f, 4.05f}, kKnee{1.32f, 5.55f}, kAnkle{1.355f, 6.95f};
Shape thighs() {
  return mirrored(capsule(kHip, kKnee, 0.21f, 0.125f), kMid);
}
Shape shins() {
  return mirrored(capsule(kKnee, kAnkle, 0.125f, 0.062f), kMid);
}
// The feet turn out a little and stand on tiptoe, ready for heels: the left
// one, seen half from the side, toes out to the left; the right mirrors it.
std::vector<V2> leftFootOutline() {
  return {{1.415f, 6.9f},  {1.445f, 7.04f}, {1.425f, 7.14f},  {1.35f, 7.18f}, {1.26f, 7.245f},
          {1.19f, 7.262f}, {1.155f, 7.23f}, {1.185f, 7.165f}, {1.27f, 7.04f}, {1.295f, 6.9f}};
}
// The shoes start from this shape and grow it by a further 0.02 or so, which keeps a rim of skin
// from showing around them. Widening the foot here widens those shoes as well.
Shape leftFoot() {
  return grow(polygon(leftFootOutline()), 0.012f);
}
Shape feet() {
  return mirrored(leftFoot(), kMid);
}

// Where hair that falls behind the figure must not show.
Shape upperBody() {
  // The legs are left out because the longest hair painted behind the figure ends near y 3.59,
  // while the torso already reaches below 4.36.
  return face() | ears() | neck() | torso() | arms();
}

// ---------------------------------------------------------------- materials

struct Fabric {
  Rgba color, ink;
  Pattern pattern = Pattern::Plain;
  // When empty, skirts and bodices get no borders, and the waistband falls back to a darker tone
  // of the cloth.
  std::optional<Rgba> trim;
};

// Picks an ink that stands out from the cloth: below a luminance of 0.55 it goes lighter,
// otherwise darker. A fixed direction would lose the pattern on very dark or very light fabric.
Rgba inkFor(Rgba c) {
  return luminance(c) < 0.55f ? lighten(c, 0.5f) : darken(c, 0.3f);
}

// The colour has to be settled before the ink, because a look without a pattern colour derives its
// ink from the colour finally used, not from the fallback.
Fabric fabricOf(const Look& look, Rgba fallback) {
  Fabric f;
  f.color = look.color.value_or(fallback);
  f.ink = look.patternColor.value_or(inkFor(f.color));
  f.pattern = look.pattern;
  f.trim = look.trim;
  return f;
}

// Two passes: the pattern, then a translucent dark rim 0.07 deep that fades inward and makes the
// flat shape look rounded. The pixel size is read from the canvas at each call, so pattern edges
// stay sharp under whatever view is set at that moment.
void cloth(Canvas& c, const Shape& s, const Fabric& f, float cell = 0.13f) {
  c.fill(s, patternPaint(f.color, f.ink, f.pattern, cell, c.pixel()));
  c.fill(s, withAlpha(darken(f.color, 0.5f), 0.26f), 0, 0.07f);
}

// Embroidered border: the trim colour with a row of tiny raised dots.
void band(Canvas& c, const Shape& s, Rgba trim) {
  // The dot cells are 0.065 wide, half the default cell of the cloth, so a border stays distinct
  // from a dotted fabric in a similar colour.
  c.fill(s, patternPaint(trim, lighten(trim, 0.6f), Pattern::Dots, 0.065f, c.pixel()));
  c.fill(s, withAlpha(darken(trim, 0.45f), 0.55f), 0, 0.02f);
}

// Soft pleats: darker and lighter strokes from each top point to its bottom.
void folds(Canvas& c, const Shape& clip, const std::vector<V2>& tops,
           const std::vector<V2>& bottoms, Rgba color, float strength = 1) {
  // Tops and bottoms are paired by index and the loop ends with the shorter list, so surplus
  // points in either one draw nothing.
  for (size_t i = 0; i < tops.size() && i < bottoms.size(); ++i) {
    V2 a = tops[i], b = bottoms[i];
    // The control point lies 55% of the way down and is pushed sideways by 8% of the horizontal
    // run, so folds that spread apart also bow outward. From x 1.2 to x 0.2 the run is -1, which
    // puts it at 1.2 - 0.55 - 0.08 = 0.57. A vertical fold stays straight.
    V2 mid = lerp(a, b, 0.55f) + V2{(b.x - a.x) * 0.08f, 0};
    auto line = quadCurve(a, mid, b, 10);
    // Dark and light strokes alternate, starting dark, which reads as ridges and hollows.
    // `strength` scales the opacity only, so 1.5 turns a dark stroke of 0.2 into 0.3.
    bool dark = i % 2 == 0;
    Rgba tone = dark ? withAlpha(darken(color, 0.5f), 0.2f * strength)
                     : withAlpha(lighten(color, 0.6f), 0.18f * strength);
    // The stroke is softened by 0.07, so the clip margin must be at least 0.035; 0.1 meets that
    // and still spares working out the large garment outline far from the stroke.
    c.fill(clipped(polyline(line, 0.022f), clip, 0.1f), tone, 0.07f);
  }
}

// The light-to-dark ramp is stretched over the shape's own box, so a box much looser than the
// shape would show only the middle of the ramp. The dark rim is at least 1.1 pixels wide: at 40
// pixels per unit that is 0.0275, while at 200 the fixed 0.012 is larger and wins.
void metal(Canvas& c, const Shape& s, Rgba m) {
  Box b = s.box;
  c.fill(s, verticalGradient({lighten(m, 0.5f), m, darken(m, 0.28f)}, b.y0, b.y1));
  c.fill(s, withAlpha(darken(m, 0.5f), 0.75f), 0, std::max(0.012f, 1.1f * c.pixel()));
}

void gem(Canvas& c, V2 at, float r, Rgba color, std::optional<Rgba> setting = kGold) {
  if (setting) metal(c, circle(at, r * 1.4f), *setting);
  c.fill(circle(at, r),
         verticalGradient({lighten(color, 0.4f), color, darken(color, 0.35f)}, at.y - r, at.y + r));
  // The highlight sits up and to the left, as it does on pearls and drops, so that the jewellery
  // appears lit from one side.
  c.fill(circle(at + V2{-r * 0.35f, -r * 0.35f}, r * 0.32f), withAlpha(kWhite, 0.85f));
}

void pearl(Canvas& c, V2 at, float r, Rgba color = kPearl) {
  c.fill(circle(at, r),
         verticalGradient({lighten(color, 0.6f), color, darken(color, 0.22f)}, at.y - r, at.y + r));
  // The rim is never thinner than one pixel, which keeps a pale pearl visible against pale skin or
  // cloth on small sprites.
  c.fill(circle(at, r), withAlpha(darken(color, 0.4f), 0.5f), 0, std::max(0.008f, c.pixel()));
  c.fill(circle(at + V2{-r * 0.3f, -r * 0.35f}, r * 0.3f), withAlpha(kWhite, 0.9f));
}

// `top` is where the drop hangs from, not its centre. The large circle is centred 1.6 r below it
// and ends at 2.6 r, and the small circle near `top` is melted into it to form the neck. With r =
// 0.03 the drop reaches 0.078 below `top`.
void drop(Canvas& c, V2 top, float r, Rgba color) {
  Shape s = blend(circle(top + V2{0, r * 1.6f}, r), circle(top + V2{0, r * 0.2f}, r * 0.25f), r);
  c.fill(s, verticalGradient({lighten(color, 0.4f), color, darken(color, 0.3f)}, top.y,
                             top.y + r * 2.6f));
  c.fill(s, withAlpha(darken(color, 0.5f), 0.6f), 0, std::max(0.01f, c.pixel()));
  c.fill(circle(top + V2{-r * 0.35f, r * 1.3f}, r * 0.28f), withAlpha(kWhite, 0.8f));
}

// Points spaced along a polyline, `n` of them, both ends included.
std::vector<V2> spaced(const std::vector<V2>& line, int n) {
  // at[i] holds the length of the line up to point i, so the points can be placed by distance
  // travelled and not by sample index, which would bunch them where a curve is sampled densely.
  std::vector<float> at{0};
  for (size_t i = 1; i < line.size(); ++i) at.push_back(at.back() + length(line[i] - line[i - 1]));
  std::vector<V2> out;
  for (int k = 0; k < n; ++k) {
    // The max keeps n = 1 from dividing by zero and yields just the start of the line. For
    // cumulative lengths 0, 1, 4 and n = 3 the wanted distances are 0, 2 and 4.
    float want = at.back() * static_cast<float>(k) / static_cast<float>(std::max(n - 1, 1));
    // The search begins at the second point, so the line must hold at least two points. For a
    // wanted distance of 2 in lengths 0, 1, 4 it stops at i = 2, and the result lies a third of
    // the way along that segment.
    size_t i = 1;
    while (i + 1 < line.size() && at[i] < want) ++i;
    float seg = at[i] - at[i - 1];
    // Joined curves can repeat the point where they meet, which makes a segment of length zero;
    // its start is then used and no division takes place.
    out.push_back(lerp(line[i - 1], line[i], seg > 0 ? (want - at[i - 1]) / seg : 0));
  }
  return out;
}

// ---------------------------------------------------------------- the face

const V2 kEyeL{1.31f, 1.07f}, kEyeR{1.69f, 1.07f};
Shape sclera(V2 e) {
  return circle({e.x, e.y + 0.0545f}, 0.1095f) & circle({e.x, e.y - 0.0778f}, 0.1228f);
}
// Samples the same upper circle that bounds the sclera, so 0.0545 and 0.1095 must change in both
// places or the lash line lifts off the eye. It gives 15 points from left to right, with index 7
// above the centre.
std::vector<V2> upperLid(V2 e) {
  std::vector<V2> pts;
  for (int i = 0; i <= 14; ++i) {
    float x = e.x - 0.095f + 0.19f * static_cast<float>(i) / 14;
    float dx = x - e.x;
    pts.push_back({x, e.y + 0.0545f - std::sqrt(std::max(0.0f, 0.1095f * 0.1095f - dx * dx))});
  }
  return pts;
}

// `outward` is -1 for the eye on the viewer's left and 1 for the other, and points away from the
// nose. The layers go from back to front: white, iris, pupil, glints, lid shadow and lashes.
void eye(Canvas& c, V2 e, float outward) {
  Shape white = sclera(e);
  c.fill(white, hex(0xfffbf7));
  // Each iris is shifted 0.004 towards the nose, which gives the two eyes a common focus.
  V2 iris = e + V2{-0.004f * outward, 0.006f};
  // Iris, pupil and glints are each intersected with the white, so the lids cut them off and
  // nothing spills onto the skin.
  c.fill(circle(iris, 0.054f) & white,
         verticalGradient({hex(0x2e1a12), hex(0x6b3f26), hex(0x8f5a34)}, iris.y - 0.05f,
                          iris.y + 0.05f));
  c.fill(circle(iris, 0.025f) & white, hex(0x150c0a));
  // The glints are not flipped with `outward`: both eyes reflect the same light, so the bright
  // spot is on the same side in each.
  c.fill(circle(iris + V2{0.02f, -0.018f}, 0.014f) & white, withAlpha(kWhite, 0.95f));
  c.fill(circle(iris + V2{-0.018f, 0.02f}, 0.007f) & white, withAlpha(kWhite, 0.7f));
  c.fill(white, withAlpha(hex(0x8a5a50), 0.35f), 0, 0.02f);
  auto lid = upperLid(e);
  c.fill(polyline(lid, 0.011f), kLash);
  // the lash line thickens over the outer half
  c.fill(polyline(std::vector<V2>(lid.begin() + (outward > 0 ? 7 : 0),
                                  lid.begin() + (outward > 0 ? 15 : 8)),
                  0.015f),
         kLash);
  // The flick starts a little inside the corner, so it joins the lash line without a gap, and
  // tapers from 0.014 to 0.003 as it rises outward.
  V2 outer{e.x + 0.095f * outward, e.y + 0.002f};
  c.fill(capsule(outer + V2{-0.03f * outward, -0.01f}, outer + V2{0.03f * outward, -0.03f}, 0.014f,
                 0.003f),
         kLash);
}

void brows(Canvas& c, Rgba hair) {
  // A fifth of skin tone is mixed in so that the brows look softer than the hair they take their
  // colour from.
  Rgba tone = mix(hair, kSkin, 0.2f);
  auto left = quadCurve({1.2f, 0.945f}, {1.29f, 0.865f}, {1.415f, 0.92f}, 12);
  Shape s = mirrored(polyline(left, 0.014f), kMid);
  c.fill(s, tone);
}

// Traced along the top from left to right, with two short curves forming the dip in the middle,
// then back along the mouth line. That last curve is the one lowerLip begins with, run the other
// way, so the lips meet without a gap. It reaches only halfway to its control point, y 1.479 at
// the middle.
Shape upperLip() {
  V2 l{1.405f, 1.462f}, r{1.595f, 1.462f};
  std::vector<V2> pts = cubicCurve(l, {1.43f, 1.456f}, {1.455f, 1.436f}, {1.476f, 1.437f}, 8);
  append(pts, quadCurve({1.476f, 1.437f}, {1.5f, 1.437f}, {1.5f, 1.449f}, 4));
  append(pts, quadCurve({1.5f, 1.449f}, {1.5f, 1.437f}, {1.524f, 1.437f}, 4));
  append(pts, cubicCurve({1.524f, 1.437f}, {1.545f, 1.436f}, {1.57f, 1.456f}, r, 8));
  append(pts, quadCurve(r, {1.5f, 1.496f}, l, 10));
  return polygon(pts);
}
Shape lowerLip() {
  V2 l{1.405f, 1.462f}, r{1.595f, 1.462f};
  std::vector<V2> pts = quadCurve(l, {1.5f, 1.496f}, r, 10);
  append(pts, cubicCurve(r, {1.575f, 1.515f}, {1.53f, 1.532f}, {1.5f, 1.532f}, 8));
  append(pts, cubicCurve({1.5f, 1.532f}, {1.47f, 1.532f}, {1.425f, 1.515f}, l, 8));
  return polygon(pts);
}
// The slight growth covers the faint line that two separately smoothed edges would leave along the
// mouth.
Shape lips() {
  return grow(upperLip() | lowerLip(), 0.003f);
}

// Paints only over what is already there, the later passes being translucent tints. The mouth line
// comes after the lip colours because it must lie across the seam of both, and the gloss goes on
// last so that its highlight is not dulled.
void paintLips(Canvas& c, Rgba color, bool gloss) {
  c.fill(lips(), color);
  c.fill(lowerLip(), withAlpha(lighten(color, 0.3f), 0.35f), 0.02f);
  c.fill(lips(), withAlpha(darken(color, 0.35f), 0.5f), 0, 0.012f);
  c.fill(polyline(quadCurve({1.4f, 1.458f}, {1.5f, 1.497f}, {1.6f, 1.458f}, 10), 0.005f),
         withAlpha(darken(color, 0.55f), 0.9f));
  if (gloss) {
    c.fill(lowerLip(), withAlpha(lighten(color, 0.35f), 0.45f), 0.015f);
    c.fill(ellipse({1.512f, 1.508f}, 0.045f, 0.011f), withAlpha(kWhite, 0.85f), 0.008f);
  }
}

// Expects the skin of the head to be filled already. The blush goes first so that it lies under
// the features, and the natural lips use the same outline as the lipstick, which can therefore
// cover them fully.
void paintFace(Canvas& c, Rgba skin, Rgba hair) {
  Rgba blush = mix(skin, hex(0xf06d8a), 0.55f);
  c.fill(mirrored(ellipse({1.25f, 1.33f}, 0.09f, 0.055f), kMid), withAlpha(blush, 0.45f), 0.07f);
  brows(c, hair);
  eye(c, kEyeL, -1);
  eye(c, kEyeR, 1);
  c.fill(
      mirrored(polyline(quadCurve({1.23f, 1.0f}, {1.31f, 0.975f}, {1.39f, 1.0f}, 8), 0.005f), kMid),
      withAlpha(darken(skin, 0.35f), 0.5f));
  c.fill(polyline(quadCurve({1.487f, 1.315f}, {1.5f, 1.345f}, {1.522f, 1.328f}, 8), 0.008f),
         withAlpha(darken(skin, 0.35f), 0.7f));
  paintLips(c, mix(skin, hex(0xd05a6a), 0.5f), false);
}

// ---------------------------------------------------------------- hair

// The line where the hair meets the forehead: a middle or a side parting.
std::vector<V2> hairline(bool sideParting) {
  // Both partings are returned from left to right with x increasing, as aboveCurve requires. The
  // middle one peaks at (1.5, 0.68) and the side one at (1.64, 0.65); strands and locks elsewhere
  // start near those two points, so a moved parting needs them moved too.
  if (!sideParting) {
    auto pts = quadCurve({0.98f, 1.3f}, {1.02f, 0.8f}, {1.5f, 0.68f}, 14);
    append(pts, quadCurve({1.5f, 0.68f}, {1.98f, 0.8f}, {2.02f, 1.3f}, 14));
    return pts;
  }
  auto pts = quadCurve({0.98f, 1.3f}, {0.98f, 0.86f}, {1.26f, 0.82f}, 12);
  append(pts, quadCurve({1.26f, 0.82f}, {1.46f, 0.8f}, {1.64f, 0.65f}, 10));
  append(pts, quadCurve({1.64f, 0.65f}, {1.98f, 0.76f}, {2.02f, 1.3f}, 12));
  return pts;
}

// The grown face gives hair close to the temples and the ellipse adds height on top; everything
// under the hairline is then cut away. A larger `spread` makes fuller hair. The chosen styles use
// 0.075 or more against 0.05 for the plain tied-back hair, so their outline reaches past it.
Shape hairCap(float spread, bool sideParting) {
  Shape dome = grow(face(), spread) | ellipse({kMid, 0.8f}, 0.46f + spread, 0.3f + spread);
  return dome & aboveCurve(hairline(sideParting));
}

void hairSheen(Canvas& c, Rgba hair, const Shape& clip) {
  c.fill(polyline(quadCurve({1.2f, 0.74f}, {1.5f, 0.54f}, {1.8f, 0.74f}, 14), 0.02f) & clip,
         withAlpha(lighten(hair, 0.4f), 0.28f), 0.05f);
}

void strands(Canvas& c, Rgba hair, const Shape& clip, const std::vector<std::vector<V2>>& lines) {
  // The strands are 0.01 in half width with an edge softened by 0.012, so the clip margin of 0.05
  // is well above the half of it that is needed.
  for (const auto& l : lines)
    c.fill(clipped(polyline(l, 0.01f), clip, 0.05f), withAlpha(darken(hair, 0.45f), 0.45f), 0.012f);
}

void paintHair(Canvas& c, const Look& look) {
  Rgba hair = look.color.value_or(kHair);
  Rgba back = darken(hair, 0.22f);
  // Hair is painted after the figure, so the hair that hangs behind her can only look that way if
  // the body is subtracted from it first. The hair in front is filled over the body as it is.
  Shape body = upperBody();
  switch (look.style) {
    // The bun is two overlapping circles, the upper one reaching y 0.15. Only the face is
    // subtracted from it, as the cap painted later covers the place where the two join.
    case 2: {  // a high bun with loose tendrils
      Shape bun = circle({kMid, 0.42f}, 0.27f) | circle({kMid, 0.56f}, 0.3f);
      c.fill(bun - face(), back);
      c.fill(bun - face(), withAlpha(darken(hair, 0.5f), 0.35f), 0, 0.06f);
      for (int i = 0; i < 3; ++i) {
        // The three coil lines have radii 0.2, 0.14 and 0.08 around the centre of the upper
        // circle.
        float r = 0.2f - 0.06f * static_cast<float>(i);
        c.fill(
            polyline(arcPoints({kMid, 0.42f}, r, r * 0.8f, kPi * 1.05f, kPi * 1.95f, 12), 0.012f),
            withAlpha(darken(hair, 0.5f), 0.5f), 0.01f);
      }
      // A thin strip of back hair beside the cheeks, cut to y 0.6 to 1.45 so that it does not
      // follow the grown face outline round the chin.
      Shape sides = (grow(face(), 0.07f) & rect({0.9f, 0.6f, 2.1f, 1.45f})) - face() - ears();
      c.fill(sides, back);
      Shape cap = hairCap(0.075f, true);
      c.fill(cap, hair);
      c.fill(cap, withAlpha(darken(hair, 0.5f), 0.35f), 0, 0.06f);
      hairSheen(c, hair, cap);
      strands(c, hair, cap,
              {quadCurve({1.64f, 0.66f}, {1.3f, 0.66f}, {1.06f, 1.0f}, 10),
               quadCurve({1.64f, 0.66f}, {1.85f, 0.68f}, {1.97f, 0.98f}, 10)});
      // `side` mirrors the tendril: its control points swing out by 0.06, in by 0.05 and end 0.03
      // out, which gives a loose S on both sides of the face.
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
      // The braid is laid along one curve and cut into 8 lobes between 9 evenly spaced knots.
      // Since the spacing goes by length, the lobes keep an even size even where the curve bends.
      auto path = cubicCurve({1.93f, 1.2f}, {2.08f, 1.8f}, {2.02f, 2.4f}, {1.86f, 3.55f}, 40);
      auto knots = spaced(path, 9);
      // A plain strip of hair from the cap to the first knots, painted before the lobes so that
      // the braid appears to grow out of it.
      c.fill(polyline({{1.86f, 1.0f}, {1.96f, 1.3f}, {1.98f, 1.55f}}, 0.1f), hair);
      for (size_t i = 0; i + 1 < knots.size(); ++i) {
        V2 p = knots[i], q = knots[i + 1];
        // Dividing by at least 0.0001 keeps the direction finite should two knots coincide. Turned
        // by a right angle it gives `side`, across the braid.
        V2 dir = (q - p) / std::max(length(q - p), 1e-4f);
        V2 side{-dir.y, dir.x};
        // The braid narrows towards its end: 0.2 wide at the first lobe and about 0.153 at the
        // eighth.
        float w = 0.2f - 0.06f * static_cast<float>(i) / static_cast<float>(knots.size());
        // The sign flips from lobe to lobe, so each one slants across the braid the opposite way
        // to its neighbour. Every lobe runs 0.03 past its lower knot and the next is painted over
        // that end, which gives the woven overlap.
        float s = i % 2 == 0 ? 1.0f : -1.0f;
        Shape lobe = capsule(p + side * (w * 0.45f * s), q - side * (w * 0.3f * s) + dir * 0.03f,
                             w * 0.55f, w * 0.42f);
        c.fill(lobe, hair);
        c.fill(lobe, withAlpha(darken(hair, 0.5f), 0.5f), 0, 0.035f);
        c.fill(polyline({p + side * (w * 0.3f * s), lerp(p, q, 0.6f)}, 0.008f) & lobe,
               withAlpha(lighten(hair, 0.4f), 0.4f), 0.01f);
      }
      V2 end = knots.back();
      Rgba tie = look.trim.value_or(hex(0xe8487a));
      c.fill(rect({end.x - 0.05f, end.y - 0.02f, end.x + 0.05f, end.y + 0.04f}, 0.02f), tie);
      // The loose tuft below the tie, placed from the last knot, so it follows if the path of the
      // braid is changed.
      c.fill(polygon({end + V2{-0.04f, 0.04f}, end + V2{0.04f, 0.04f}, end + V2{0.07f, 0.28f},
                      end + V2{-0.06f, 0.28f}}),
             verticalGradient({hair, darken(hair, 0.3f)}, end.y, end.y + 0.3f));
      break;
    }
    case 4: {  // soft curls to the shoulders
      std::vector<V2> outline;
      // The outline goes once round an ellipse whose radius swells and shrinks by 4.5% in 11
      // waves, about 6.5 points to a wave. Many fewer points would turn the curls into jagged
      // corners.
      for (int i = 0; i < 72; ++i) {
        float t = 2 * kPi * static_cast<float>(i) / 72;
        float wave = 1 + 0.045f * std::sin(t * 11);
        // A positive sine is the lower half, as y grows downward. Before the waves the hair
        // reaches from 1.24 - 0.92 = 0.32 at the top to 1.24 + 1.08 = 2.32 at the shoulders.
        float ry = std::sin(t) > 0 ? 1.08f : 0.92f;
        outline.push_back({kMid + 0.66f * std::cos(t) * wave, 1.24f + ry * std::sin(t) * wave});
      }
      Shape cloud = polygon(outline);
      Shape backHair = cloud - body;
      c.fill(backHair, back);
      // The part in front starts at y 1.25 and leaves out the face, a margin round the neck and a
      // window over the chest. Without these cuts the filled cloud would cover her from the chin
      // down.
      Shape front = (cloud & belowCurve({{0, 1.25f}, {kFigureWidth, 1.25f}})) -
                    grow(face(), 0.01f) - grow(neck(), 0.06f) - rect({1.24f, 1.5f, 1.76f, 2.6f});
      Shape cap = hairCap(0.09f, true);
      // Cap and side curls are joined before they are filled, so the dark rim follows only their
      // common outline and draws no line where they meet.
      Shape all = front | cap;
      c.fill(all, hair);
      c.fill(all, withAlpha(darken(hair, 0.5f), 0.3f), 0, 0.05f);
      hairSheen(c, hair, cap);
      strands(c, hair, cap,
              {quadCurve({1.64f, 0.66f}, {1.3f, 0.66f}, {1.04f, 1.05f}, 10),
               quadCurve({1.64f, 0.66f}, {1.85f, 0.68f}, {1.97f, 1.0f}, 10)});
      for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 6; ++i) {
          // Six curls run down each side, 0.2 apart from y 1.1 to 2.1, with every second one 0.06
          // further out so that they do not form a straight column.
          V2 at{kMid + side * (0.5f + 0.06f * static_cast<float>(i % 2)),
                1.1f + 0.2f * static_cast<float>(i)};
          auto curl =
              arcPoints(at, 0.06f, 0.07f, side > 0 ? 0.5f : 2.6f, side > 0 ? 4.2f : 6.3f, 10);
          c.fill(polyline(curl, 0.012f) & all, withAlpha(darken(hair, 0.5f), 0.5f), 0.01f);
          // A thinner, lighter copy shifted up and towards the middle makes the dark curl line
          // look raised.
          c.fill(moved(polyline(curl, 0.007f), {side * -0.015f, -0.015f}) & all,
                 withAlpha(lighten(hair, 0.45f), 0.35f), 0.01f);
        }
      break;
    }
    // Also takes style 1. The large outline behind is cut by the body and shows only beside it,
    // while the two locks lie in front of the shoulders.
    default: {  // long, open and falling in front of the shoulders
      std::vector<V2> right{{1.5f, 0.44f}, {1.86f, 0.52f}, {2.04f, 0.8f}, {2.09f, 1.2f},
                            {2.1f, 1.7f},  {2.14f, 2.3f},  {2.12f, 2.9f}, {2.03f, 3.3f},
                            {1.86f, 3.5f}, {1.5f, 3.56f}};
      auto outline = right;
      append(outline, reversed(mirrorPoints(right, kMid)));
      Shape backHair = grow(polygon(outline), 0.03f) - body;
      c.fill(backHair, back);
      // One lock as a closed outline: down its outer edge, over three points that give ragged ends
      // near y 3.3, then up the inner edge to the temple. The pieces must stay in this order, as
      // each begins where the one before ended or leads on from it.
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
      // Clipped to locks and cap together, since two lines on each side run down the locks and
      // would vanish if only the cap were used as the clip.
      strands(c, hair, front, lines);
      break;
    }
  }
}

// ---------------------------------------------------------------- garments

// The cut above the chest, removed from a bodice.
Shape neckline(int kind) {
  // Returns the region to take away, not an outline. The sweetheart and straight cuts remove
  // everything above a curve and so bare the shoulders; the others are holes that leave cloth on
  // both sides. The curves run past the torso, about 0.93 to 2.07 in x, so no scraps remain at its
  // edges.
  switch (kind) {
    case 1: {  // sweetheart, strapless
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
      return ellipse({kMid, 2.05f}, 0.25f, 0.32f);
  }
}

// The visible edge of a neckline, for trim along it.
Shape necklineEdge(int kind, float w) {
  // A strip of width `w` around the cut-out. For the closed shapes it also runs across the neck
  // and shoulders, so callers intersect it with the garment to keep the part on the cloth.
  return grow(neckline(kind), w) - neckline(kind);
}

enum class Sleeve { None, Cap, Puff, Elbow, Full };

// Each sleeve is built for one arm and mirrored. The fitted parts have at least the radius of the
// arm and are then grown by 0.03, which keeps skin from showing along their edges.
Shape sleeveShape(Sleeve s) {
  switch (s) {
    case Sleeve::None:
      // A distance of 1000 everywhere means no point is inside, and the default box is empty, so
      // the result can be combined or filled like any other shape and adds nothing.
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
      // Below the elbow the sleeve widens unevenly, 0.14 on the outer side of the wrist and 0.1 on
      // the inner, so that it hangs away from the body. Its lower edge is nearly flat, which the
      // cuff relies on.
      Shape bell = polygon({kElbow + V2{-0.1f, 0}, kElbow + V2{0.1f, 0}, kWrist + V2{0.1f, -0.02f},
                            kWrist + V2{-0.14f, 0.0f}});
      return mirrored(grow(capsule(kShoulder, kElbow, 0.11f, 0.09f), 0.03f) | grow(bell, 0.02f),
                      kMid);
    }
  }
  // Reached only for a value outside the enumerators; it gives the same empty region as no sleeve.
  return {[](V2) { return 1e3f; }, {}};
}

// Where a sleeve ends on the arm, for a cuff.
Shape cuff(Sleeve s, float w) {
  Shape sl = sleeveShape(s);
  if (s == Sleeve::None) return sl;
  // These end points repeat the ones used to build the sleeves, so a sleeve whose length is
  // changed needs the same change here or its cuff ends up in the wrong place.
  V2 end = s == Sleeve::Cap     ? lerp(kShoulder, kElbow, 0.35f)
           : s == Sleeve::Puff  ? lerp(kShoulder, kElbow, 0.45f)
           : s == Sleeve::Elbow ? kElbow + V2{-0.01f, 0.05f}
                                : kWrist;
  // The rounded sleeves extend past their end point, so the cuff is moved down 0.09; the flat full
  // sleeve needs no shift. For the elbow sleeve and w = 0.05 the end is at 3.33, so the cuff
  // starts at 3.33 + 0.09 - 0.05 = 3.37 and runs to the tip of the sleeve.
  float y = end.y + (s == Sleeve::Full ? 0.0f : 0.09f);
  return sl & belowCurve({{0, y - w}, {kFigureWidth, y - w}});
}

// A skirt from `top` (half width `topHalf`) down its right side through the
// given curve to the hem; the left side is its mirror. The hem dips toward
// the middle, as a round skirt seen from the front does.
struct Skirt {
  Shape shape;
  std::vector<V2> hem;  // right to left
  // Kept so that the pleats can start from the same waist the outline was built with.
  float top, topHalf;
};

// `rightSide` must not be empty, since its last point sets the hem's height and half width. Its
// first point should lie at kMid + topHalf, as in 1.88 for a half width of 0.38, or the waist gets
// a notch.
Skirt skirt(float top, float topHalf, std::vector<V2> rightSide, float dip) {
  V2 corner = rightSide.back();
  float half = corner.x - kMid;
  std::vector<V2> hem;
  for (int i = 0; i <= 24; ++i) {
    // t runs from 1 at the right corner to -1 at the left, and the root turns it into half an
    // ellipse: no dip at the corners and the full `dip` in the middle. A corner at 7.08 with a dip
    // of 0.12 puts the middle of the hem at 7.2.
    float t = 1 - 2 * static_cast<float>(i) / 24;
    hem.push_back({kMid + half * t, corner.y + dip * std::sqrt(std::max(0.0f, 1 - t * t))});
  }
  // The outline goes round once: right waist, down the right side, along the hem to the left, up
  // the reversed left side and back to the waist.
  std::vector<V2> outline{{kMid + topHalf, top}};
  append(outline, rightSide);
  append(outline, hem);
  append(outline, reversed(mirrorPoints(rightSide, kMid)));
  outline.push_back({kMid - topHalf, top});
  return {grow(polygon(outline), 0.01f), hem, top, topHalf};
}

// The cloth comes first, then the folds over it, then the border over the ends of the folds.
// `hemBand` is the border's depth, and zero or less leaves the border out even when there is a
// trim.
void paintSkirt(Canvas& c, const Skirt& s, const Fabric& f, int pleats, float hemBand) {
  cloth(c, s.shape, f);
  std::vector<V2> tops, bottoms;
  // Starting at 1 leaves out both side edges, so `pleats` counts the gaps and one fold fewer is
  // drawn: 9 gives 8 folds.
  for (int i = 1; i < pleats; ++i) {
    float t = static_cast<float>(i) / static_cast<float>(pleats);
    tops.push_back({kMid + s.topHalf * (2 * t - 1) * 0.85f, s.top + 0.05f});
    // The hem is stored from right to left while t runs from left to right, hence 1 - t. With 9
    // pleats and 25 hem points the first fold ends at index 21, since 8/9 of 24 is 21.3, close to
    // the left corner.
    size_t h = static_cast<size_t>(std::lround((1 - t) * static_cast<float>(s.hem.size() - 1)));
    bottoms.push_back(s.hem[h]);
  }
  folds(c, s.shape, tops, bottoms, f.color);
  if (f.trim && hemBand > 0) {
    std::vector<V2> edge;
    // Walks the hem backwards because belowCurve needs x to increase. Raising each point by the
    // same amount makes the border follow the dip of the hem.
    for (auto it = s.hem.rbegin(); it != s.hem.rend(); ++it) edge.push_back(*it - V2{0, hemBand});
    Shape border = s.shape & belowCurve(edge);
    band(c, border, *f.trim);
    std::vector<V2> inner;
    // A thin second line above the border, at 1.45 times its depth: 0.435 above the hem for a
    // border of 0.3.
    for (auto it = s.hem.rbegin(); it != s.hem.rend(); ++it)
      inner.push_back(*it - V2{0, hemBand * 1.45f});
    c.fill(polyline(inner, 0.012f) & s.shape, *f.trim);
  }
}

// Call it after the skirt and bodice, since its purpose is to cover the join between them. It is
// cut from the torso, so it follows the waist, and grown by 0.01 to lie just over the cloth.
void waistBand(Canvas& c, float y, float h, const Fabric& f) {
  Shape w = torso() & rect({0.5f, y, 2.5f, y + h});
  Rgba color = f.trim.value_or(darken(f.color, 0.15f));
  band(c, grow(w, 0.01f), color);
  // Studs appear only on a trimmed band, in an ink chosen against the trim so that they show on
  // it.
  if (f.trim)
    for (float x : {1.3f, 1.5f, 1.7f})
      gem(c, {x, y + h / 2}, h * 0.22f, inkFor(*f.trim), std::nullopt);
}

// A fitted bodice from the neckline down to `bottom`, pointed `dip` lower at
// the middle, with sleeves.
void bodice(Canvas& c, const Fabric& f, float bottom, int neck, Sleeve sleeve, float dip = 0) {
  constexpr float kTrim = 0.05f;
  // The lower edge of the bodice raised by `lift`. Both the cut and the trim above it come from
  // here, so the border keeps an even depth along the point. With `bottom` 3.38 and `dip` 0.16 the
  // tip is at 3.54.
  auto hemAt = [&](float lift) {
    return std::vector<V2>{{0.5f, bottom - lift},
                           {1.1f, bottom - lift},
                           {kMid, bottom + dip - lift},
                           {1.9f, bottom - lift},
                           {2.5f, bottom - lift}};
  };
  Shape top = (torso() & aboveCurve(hemAt(0))) - neckline(neck);
  // Sleeves go on before the bodice, which then covers their inner ends at the armholes. Their
  // extra dark rim separates them from the body where both have the same cloth.
  if (sleeve != Sleeve::None) {
    Shape sl = sleeveShape(sleeve);
    cloth(c, sl, f);
    c.fill(sl, withAlpha(darken(f.color, 0.55f), 0.55f), 0, 0.018f);
  }
  cloth(c, top, f);
  c.fill(top & ellipse({kMid, 2.7f}, 0.18f, 0.5f), withAlpha(lighten(f.color, 0.5f), 0.12f), 0.2f);
  if (f.trim) {
    // The neck and hem borders are intersected with the bodice, so no trim lands on bare skin. The
    // cuffs come last, over the sleeves.
    band(c, necklineEdge(neck, kTrim) & top, *f.trim);
    band(c, top & belowCurve(hemAt(kTrim * 1.2f)), *f.trim);
    if (sleeve != Sleeve::None) band(c, cuff(sleeve, kTrim), *f.trim);
  }
}

void dupatta(Canvas& c, const Fabric& f) {
  // The veil is tinted from the trim if there is one, otherwise from the cloth. At an opacity of
  // 0.45 the dress shows through, so this has to be painted after everything it hangs over.
  Rgba veil = f.trim ? lighten(*f.trim, 0.35f) : lighten(f.color, 0.6f);
  Rgba edge = f.trim.value_or(kGold);
  auto upper = cubicCurve({1.14f, 2.06f}, {1.5f, 2.5f}, {1.95f, 3.0f}, {2.12f, 3.9f}, 16);
  append(upper, cubicCurve({2.12f, 3.9f}, {2.26f, 4.6f}, {2.3f, 5.3f}, {2.42f, 5.95f}, 12));
  auto lower = cubicCurve({0.88f, 2.2f}, {1.3f, 2.8f}, {1.72f, 3.3f}, {1.86f, 4.0f}, 16);
  append(lower, cubicCurve({1.86f, 4.0f}, {1.98f, 4.7f}, {2.0f, 5.4f}, {2.02f, 6.05f}, 12));
  std::vector<V2> outline = upper;
  // Both edges are listed from the shoulder to the hem, so the lower one is reversed to close the
  // outline instead of crossing it.
  append(outline, reversed(lower));
  Shape drape = grow(polygon(outline), 0.01f);
  c.fill(drape, patternPaint(withAlpha(veil, 0.45f), withAlpha(lighten(edge, 0.5f), 0.6f),
                             Pattern::Dots, 0.12f, c.pixel()));
  c.fill(polyline(upper, 0.022f) | polyline(lower, 0.022f), withAlpha(edge, 0.95f));
  Shape hem = drape & belowCurve({{1.9f, 5.82f}, {2.5f, 5.86f}});
  band(c, hem, edge);
}

// In each style the skirt is painted first and the bodice overlaps its top: skirts that start at
// 3.3 meet bodices ending at 3.38 or 3.4, and the one from 2.9 meets a bodice ending at 3.0.
// Raising a bodice above its skirt would bare a strip of the waist.
void paintDress(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0xd2385e));
  switch (look.style) {
    case 2: {  // lehenga-style gown: V neck, elbow sleeves, wide A-line
      Skirt s =
          skirt(3.3f, 0.38f,
                cubicCurve({1.88f, 3.3f}, {2.05f, 4.2f}, {2.6f, 6.0f}, {2.8f, 7.05f}, 16), 0.1f);
      paintSkirt(c, s, f, 11, 0.3f);
      bodice(c, f, 3.4f, 2, Sleeve::Elbow);
      waistBand(c, 3.24f, 0.12f, f);
      // Comes last so that the translucent drape lies over the bodice, waistband and skirt.
      dupatta(c, f);
      break;
    }
    case 3: {  // mermaid gown: close to the knee, then a flare
      auto side = cubicCurve({1.86f, 3.3f}, {2.06f, 3.75f}, {2.08f, 4.3f}, {1.88f, 5.5f}, 14);
      append(side, cubicCurve({1.86f, 5.5f}, {1.86f, 6.2f}, {2.3f, 6.7f}, {2.62f, 7.08f}, 14));
      Skirt s = skirt(3.3f, 0.36f, side, 0.08f);
      paintSkirt(c, s, f, 7, 0.22f);
      bodice(c, f, 3.38f, 3, Sleeve::Full, 0.1f);
      break;
    }
    case 4: {  // anarkali: flared from under the bust, with many pleats
      Skirt s =
          skirt(2.9f, 0.46f,
                cubicCurve({1.96f, 2.9f}, {2.08f, 3.9f}, {2.7f, 5.6f}, {2.85f, 7.0f}, 16), 0.1f);
      paintSkirt(c, s, f, 19, 0.28f);
      bodice(c, f, 3.0f, 0, Sleeve::Full);
      break;
    }
    default: {  // ball gown: sweetheart bodice and a full skirt
      Skirt s =
          skirt(3.3f, 0.36f,
                cubicCurve({1.86f, 3.3f}, {2.3f, 3.5f}, {2.8f, 5.0f}, {2.86f, 7.08f}, 16), 0.12f);
      paintSkirt(c, s, f, 9, 0.2f);
      bodice(c, f, 3.38f, 1, Sleeve::None, 0.16f);
      break;
    }
  }
}

void paintTop(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0xe66a8a));
  switch (look.style) {
    case 2: {  // long tunic with a V neck and full sleeves
      Shape tunic = polygon({{1.12f, 3.2f}, {1.88f, 3.2f}, {2.1f, 4.7f}, {0.9f, 4.7f}});
      // Small wedges cut from the lower corners of the tunic, up to y 4.3, give it side slits.
      Shape slits = mirrored(polygon({{0.88f, 4.72f}, {1.0f, 4.72f}, {0.97f, 4.3f}}), kMid);
      Shape body = (torso() | grow(tunic, 0.02f)) - slits;
      // The rectangle trims the joined body to y 1.9 to 4.72, which gives a straight hem, as the
      // tunic was grown a little past it.
      Shape top = (body & rect({0.5f, 1.9f, 2.5f, 4.72f})) - neckline(2);
      cloth(c, sleeveShape(Sleeve::Full), f);
      cloth(c, top, f);
      if (f.trim) {
        band(c, necklineEdge(2, 0.05f) & top, *f.trim);
        band(c, top & rect({0.5f, 4.62f, 2.5f, 4.8f}), *f.trim);
        band(c, cuff(Sleeve::Full, 0.06f), *f.trim);
      }
      for (float y : {2.72f, 2.92f, 3.12f})
        gem(c, {kMid, y}, 0.018f, f.trim.value_or(kGold), std::nullopt);
      break;
    }
    case 3: {  // peplum: fitted, with a ruffle flaring at the waist
      Shape ruffle = polygon({{1.14f, 3.25f}, {1.86f, 3.25f}, {2.1f, 3.78f}, {0.9f, 3.78f}});
      // Seven circles, 0.177 apart from x 0.97 to 2.03, turn the straight lower edge of the ruffle
      // into scallops.
      for (int i = 0; i < 7; ++i)
        ruffle = ruffle | circle({0.97f + static_cast<float>(i) * 0.177f, 3.78f}, 0.1f);
      cloth(c, ruffle, f);
      folds(c, ruffle, {{1.25f, 3.3f}, {1.4f, 3.3f}, {1.6f, 3.3f}, {1.75f, 3.3f}},
            {{1.05f, 3.8f}, {1.35f, 3.85f}, {1.65f, 3.85f}, {1.95f, 3.8f}}, f.color, 1.5f);
      // Taking away a block from x 1.0 to 2.0 down to y 3.72 leaves the scallops and the flared
      // outer corners for the trim.
      if (f.trim)
        band(c,
             ruffle - grow(polygon({{1.0f, 3.0f}, {2.0f, 3.0f}, {2.0f, 3.72f}, {1.0f, 3.72f}}), 0),
             *f.trim);
      // The bodice ends at 3.35, below the top of the ruffle at 3.25, and is painted after it so
      // that the ruffle seems to come out from under it.
      bodice(c, f, 3.35f, 1, Sleeve::Elbow);
      break;
    }
    case 4: {  // off-shoulder crop blouse with puffed sleeves
      bodice(c, f, 2.98f, 4, Sleeve::Puff);
      // The frill follows the straight neckline closely but is limited to torso, sleeves and arms,
      // so it does not hang in the air between them.
      Shape frill = polyline(quadCurve({0.78f, 2.37f}, {1.5f, 2.52f}, {2.22f, 2.37f}, 16), 0.035f);
      c.fill(frill & (torso() | sleeveShape(Sleeve::Puff) | grow(arms(), 0.04f)),
             lighten(f.color, 0.25f));
      break;
    }
    default:  // choli: a short fitted blouse with cap sleeves
      bodice(c, f, 2.98f, 0, Sleeve::Cap);
      break;
  }
}

void paintBottom(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0x9c3d7c));
  switch (look.style) {
    case 2: {  // straight trousers
      std::vector<V2> leg =
          cubicCurve({1.12f, 3.3f}, {1.02f, 3.6f}, {0.96f, 3.9f}, {0.99f, 4.3f}, 8);
      append(leg, cubicCurve({0.99f, 4.3f}, {1.04f, 5.0f}, {1.14f, 5.6f}, {1.2f, 6.95f}, 12));
      append(leg, {{1.47f, 6.95f}, {1.46f, 5.6f}, {1.5f, 4.45f}});
      // A leg is traced from the waist down its outer side, across the ankle and up the inner side
      // to the crotch at (1.5, 4.45). Adding the mirror image in reverse continues down the other
      // leg, so both legs form one outline with no seam in the middle.
      std::vector<V2> outline = leg;
      append(outline, reversed(mirrorPoints(leg, kMid)));
      Shape pants = grow(polygon(outline), 0.01f);
      cloth(c, pants, f);
      c.fill(mirrored(polyline({{1.3f, 4.3f}, {1.33f, 6.9f}}, 0.01f), kMid),
             withAlpha(darken(f.color, 0.4f), 0.3f), 0.015f);
      c.fill(polyline({{1.5f, 3.4f}, {1.5f, 4.4f}}, 0.008f),
             withAlpha(darken(f.color, 0.4f), 0.3f));
      waistBand(c, 3.3f, 0.1f, f);
      if (f.trim) band(c, pants & rect({0.5f, 6.86f, 2.5f, 7.0f}), *f.trim);
      break;
    }
    case 3: {  // sharara: trousers flaring wide from the knee
      std::vector<V2> leg =
          cubicCurve({1.12f, 3.3f}, {1.02f, 3.6f}, {0.96f, 3.9f}, {0.99f, 4.3f}, 8);
      append(leg, cubicCurve({0.99f, 4.3f}, {1.04f, 4.9f}, {1.14f, 5.3f}, {1.16f, 5.6f}, 8));
      append(leg, cubicCurve({1.16f, 5.6f}, {1.0f, 6.2f}, {0.86f, 6.7f}, {0.78f, 7.1f}, 10));
      append(leg, quadCurve({0.78f, 7.1f}, {1.13f, 7.18f}, {1.48f, 7.1f}, 8));
      append(leg, {{1.47f, 5.6f}, {1.5f, 4.45f}});
      std::vector<V2> outline = leg;
      append(outline, reversed(mirrorPoints(leg, kMid)));
      Shape pants = grow(polygon(outline), 0.01f);
      cloth(c, pants, f);
      // Each leg gets its own five folds from the knee. They start 0.1 to 0.34 from the centre
      // line and spread to 0.06 to 0.7 at the hem, where the legs flare.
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
      for (float y : {4.5f, 5.75f}) {
        // Estimates the skirt's half width at this height on a straight line from 0.38 at the
        // waist. At y 4.5 that is 0.38 + 1.22 / 3.78 * 0.78, about 0.63. The real side is curved,
        // so the seam is clipped to the skirt afterwards.
        float half = 0.38f + (y - 3.28f) / (7.06f - 3.28f) * 0.78f;
        std::vector<V2> edge;
        for (int i = 0; i <= 16; ++i) {
          float t = static_cast<float>(i) / 16;
          float x = kMid - half + 2 * half * t;
          // The root gives the seam the same round dip as the hem, and the small sine adds the
          // ruffle.
          edge.push_back({x, y + 0.06f * std::sqrt(std::max(0.0f, 1 - (2 * t - 1) * (2 * t - 1))) +
                                 0.02f * std::sin(t * 40)});
        }
        Shape seam = polyline(edge, 0.03f) & s.shape;
        // The shadow is a copy moved down by 0.035 and must come before the seam, which then
        // covers its upper part.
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
      waistBand(c, 3.24f, 0.12f, f);
      break;
    }
  }
}

void paintShoes(Canvas& c, const Look& look) {
  Rgba color = look.color.value_or(hex(0xc9465f));
  Rgba deco = look.trim.value_or(look.patternColor.value_or(kGold));
  // Every part is modelled on the left foot alone and doubled by `both` when it is filled.
  Shape foot = leftFoot();
  auto both = [](const Shape& s) { return mirrored(s, kMid); };
  // The gradient uses the box of the shape handed in. Mirroring leaves the heights unchanged, so a
  // pair is shaded just like a single shoe.
  auto shiny = [&](const Shape& s, Rgba base) {
    c.fill(s,
           verticalGradient({lighten(base, 0.25f), base, darken(base, 0.2f)}, s.box.y0, s.box.y1));
    c.fill(s, withAlpha(darken(base, 0.5f), 0.5f), 0, 0.02f);
  };
  // The heel is filled before the shoe or strap that goes over it, so its top end stays hidden.
  Shape spike = polygon({{1.395f, 7.12f}, {1.45f, 7.1f}, {1.44f, 7.3f}, {1.425f, 7.3f}});
  switch (look.style) {
    case 2: {  // embroidered slippers with a curled toe
      Shape shoe =
          (grow(foot, 0.022f) & belowCurve({{1.0f, 7.12f}, {1.3f, 7.05f}, {1.5f, 7.02f}})) |
          capsule({1.17f, 7.235f}, {1.105f, 7.15f}, 0.03f, 0.008f);
      Shape sole =
          polyline({{1.13f, 7.27f}, {1.26f, 7.265f}, {1.35f, 7.205f}, {1.44f, 7.165f}}, 0.016f);
      c.fill(both(sole), darken(color, 0.35f));
      c.fill(both(shoe), patternPaint(color, deco, Pattern::Dots, 0.045f, c.pixel()));
      c.fill(both(shoe), withAlpha(darken(color, 0.5f), 0.5f), 0, 0.02f);
      // The border follows the same three points that cut the shoe's opening; change one list and
      // the other has to follow.
      band(c, both(shoe & polyline({{1.0f, 7.12f}, {1.3f, 7.05f}, {1.5f, 7.02f}}, 0.025f)), deco);
      // A gem is painted directly and is not a shape, so its twin is placed by hand at 3 - 1.24 =
      // 1.76. That also keeps the highlight on the same side on both feet.
      gem(c, {1.24f, 7.14f}, 0.016f, deco, std::nullopt);
      gem(c, {1.76f, 7.14f}, 0.016f, deco, std::nullopt);
      break;
    }
    case 3: {  // strappy sandals on a slim heel
      Shape sole =
          polyline({{1.16f, 7.272f}, {1.26f, 7.262f}, {1.35f, 7.2f}, {1.43f, 7.16f}}, 0.014f);
      c.fill(both(spike), darken(color, 0.25f));
      c.fill(both(sole), darken(color, 0.3f));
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
      // The circle taken from the tip opens the toe and lets the foot painted earlier show
      // through.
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
      // Two triangles that share the knot point form the bow; the small circle filled next hides
      // where they touch.
      c.fill(both(polygon({bow, bow + V2{-0.055f, -0.035f}, bow + V2{-0.05f, 0.03f}}) |
                  polygon({bow, bow + V2{0.045f, -0.04f}, bow + V2{0.05f, 0.025f}})),
             deco);
      c.fill(both(circle(bow, 0.015f)), darken(deco, 0.2f));
      break;
    }
  }
}

void paintBag(Canvas& c, const Look& look) {
  Fabric f = fabricOf(look, hex(0xe0a030));
  Rgba metalColor = look.trim.value_or(kGold);
  // All bags hang from the hand on the viewer's left, at (0.775, 4.34), and every measure is taken
  // from it, so they move with the arm.
  V2 hand = kHand;
  switch (look.style) {
    case 2: {  // clutch held under the hand
      Box b{hand.x - 0.27f, hand.y - 0.04f, hand.x + 0.27f, hand.y + 0.25f};
      Shape body = rect(b, 0.05f);
      cloth(c, body, f, 0.1f);
      Shape flap = grow(
          polygon(
              {{b.x0 + 0.02f, b.y0 + 0.01f}, {b.x1 - 0.02f, b.y0 + 0.01f}, {hand.x, b.y0 + 0.17f}}),
          0.015f);
      c.fill(flap, darken(f.color, 0.12f));
      c.fill(flap, withAlpha(darken(f.color, 0.5f), 0.5f), 0, 0.015f);
      // The clasp lies at the lower tip of the flap and uses the pattern ink, which was chosen to
      // stand out from the cloth.
      gem(c, {hand.x, b.y0 + 0.16f}, 0.03f, f.ink, metalColor);
      break;
    }
    case 3: {  // a small handbag on a round handle
      // The handle is centred 0.2 below the hand with a height of 0.2, so its top passes through
      // the hand and its ends reach the upper edge of the bag.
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
      for (V2 p : spaced(chain, 10)) metal(c, circle(p, 0.016f), metalColor);
      Shape body = heart({hand.x - 0.24f, hand.y + 0.3f, hand.x + 0.24f, hand.y + 0.74f});
      // A plain look is given sequins here, while any other chosen pattern is kept.
      c.fill(body, patternPaint(f.color, f.ink,
                                f.pattern == Pattern::Plain ? Pattern::Sequins : f.pattern, 0.09f,
                                c.pixel()));
      c.fill(body, withAlpha(darken(f.color, 0.5f), 0.35f), 0, 0.05f);
      c.fill(ellipse({hand.x - 0.1f, hand.y + 0.42f}, 0.05f, 0.03f), withAlpha(kWhite, 0.5f),
             0.02f);
      break;
    }
    default: {  // potli: a round drawstring pouch hanging from the wrist
      V2 tie{hand.x, hand.y + 0.26f};
      // The strings start on either side of the tie, bow outward and meet above the hand, at the
      // same point for both signs of `dx`.
      for (float dx : {-0.035f, 0.035f})
        c.fill(polyline(quadCurve(tie + V2{dx, 0}, {hand.x + dx * 2.5f, hand.y - 0.02f},
                                  {hand.x, hand.y - 0.1f}, 10),
                        0.01f),
               metalColor);
      std::vector<V2> sack = cubicCurve(tie + V2{0.05f, 0}, tie + V2{0.12f, 0.04f},
                                        tie + V2{0.24f, 0.16f}, tie + V2{0.22f, 0.3f}, 10);
      append(sack, cubicCurve(tie + V2{0.22f, 0.3f}, tie + V2{0.2f, 0.46f}, tie + V2{-0.2f, 0.46f},
                              tie + V2{-0.22f, 0.3f}, 14));
      append(sack, cubicCurve(tie + V2{-0.22f, 0.3f}, tie + V2{-0.24f, 0.16f},
                              tie + V2{-0.12f, 0.04f}, tie + V2{-0.05f, 0}, 10));
      Shape pouch = grow(polygon(sack), 0.01f);
      Shape frill = polygon({tie + V2{-0.04f, 0.01f}, tie + V2{0.04f, 0.01f},
                             tie + V2{0.13f, -0.09f}, tie + V2{-0.13f, -0.09f}});
      for (int i = 0; i < 6; ++i)
        frill = frill | circle(tie + V2{-0.11f + 0.044f * static_cast<float>(i), -0.09f}, 0.028f);
      // The frill goes under the pouch, and the metal ring painted later hides the place where the
      // two meet.
      cloth(c, frill, f, 0.1f);
      cloth(c, pouch, f, 0.1f);
      folds(c, pouch, {tie + V2{-0.04f, 0.05f}, tie + V2{0, 0.05f}, tie + V2{0.04f, 0.05f}},
            {tie + V2{-0.17f, 0.36f}, tie + V2{0, 0.45f}, tie + V2{0.17f, 0.36f}}, f.color, 1.5f);
      c.fill(pouch & ellipse(tie + V2{-0.07f, 0.18f}, 0.05f, 0.07f), withAlpha(kWhite, 0.25f),
             0.04f);
      band(c, pouch & rect({0, tie.y + 0.27f, kFigureWidth, tie.y + 0.33f}),
           f.trim.value_or(metalColor));
      metal(c, rect({tie.x - 0.075f, tie.y - 0.02f, tie.x + 0.075f, tie.y + 0.025f}, 0.02f),
            metalColor);
      for (float dx : {-0.06f, 0.06f}) {
        V2 t = tie + V2{dx, 0.02f};
        // The cord is 0.16 long and its drop is hung at 0.14, so the two overlap and no gap opens
        // at small sizes.
        c.fill(polyline({t, t + V2{dx * 0.5f, 0.16f}}, 0.007f), metalColor);
        drop(c, t + V2{dx * 0.5f, 0.14f}, 0.02f, metalColor);
      }
      break;
    }
  }
}

// ---------------------------------------------------------------- make-up

void paintEyeshade(Canvas& c, const Look& look, bool icon) {
  Rgba color = look.color.value_or(hex(0xa05ac8));
  Rgba second = look.patternColor.value_or(lighten(color, 0.45f));
  // An icon has no face beneath it, so the eyes are painted here; on the figure paintFace has
  // already done it. In both cases they come first, as the shade is laid around them.
  if (icon) {
    eye(c, kEyeL, -1);
    eye(c, kEyeR, 1);
  }
  for (float side : {-1.0f, 1.0f}) {
    V2 e = side < 0 ? kEyeL : kEyeR;
    // The sclera, slightly grown, is cut out of the lid so that no shade covers the eye, and the
    // next step removes everything more than 0.01 below the eye's corners.
    Shape lid = ellipse(e + V2{side * 0.012f, -0.04f}, 0.118f, 0.072f) - grow(sclera(e), 0.006f);
    lid = lid & aboveCurve({{0, e.y + 0.01f}, {kFigureWidth, e.y + 0.01f}});
    switch (look.style) {
      case 2: {  // winged: a sharp flick past the outer corner
        // The gradient goes from nearly clear at the top to strong at the lashes, so the upper
        // edge of the shade melts into the skin.
        c.fill(lid,
               verticalGradient({withAlpha(color, 0.15f), withAlpha(color, 0.85f)}, e.y - 0.1f,
                                e.y - 0.02f),
               0.012f);
        Shape wing = polygon({e + V2{side * 0.06f, -0.04f}, e + V2{side * 0.16f, -0.07f},
                              e + V2{side * 0.1f, 0.0f}});
        c.fill(wing, withAlpha(darken(color, 0.3f), 0.9f), 0.008f);
        break;
      }
      case 3: {  // two tones, deeper at the outer corner
        // The second tone covers the whole lid and the main colour is laid over its outer part
        // with a soft edge, which blends the two.
        c.fill(lid, withAlpha(second, 0.75f), 0.015f);
        c.fill(lid & ellipse(e + V2{side * 0.08f, -0.035f}, 0.08f, 0.08f), withAlpha(color, 0.85f),
               0.03f);
        break;
      }
      case 4: {  // metallic: a bright inner half and a deep outer half, with glints
        Rgba metalTone = look.patternColor.value_or(kGold);
        c.fill(lid, withAlpha(color, 0.8f), 0.01f);
        c.fill(lid & ellipse(e + V2{-side * 0.06f, -0.03f}, 0.07f, 0.08f),
               withAlpha(metalTone, 0.9f), 0.02f);
        for (int i = 0; i < 5; ++i) {
          float t = static_cast<float>(i) / 4;
          // Five glints from the inner to the outer side, 0.14 in all, with the sine lifting the
          // middle one by 0.02 to follow the curve of the lid.
          V2 p = e + V2{side * (-0.07f + 0.14f * t), -0.05f - 0.02f * std::sin(t * kPi)};
          c.fill(star(p, 0.016f, 0.005f, 4), withAlpha(kWhite, 0.95f));
        }
        break;
      }
      default:  // soft wash fading up to the brow
        c.fill(lid,
               verticalGradient({withAlpha(color, 0.1f), withAlpha(color, 0.75f)}, e.y - 0.11f,
                                e.y - 0.02f),
               0.015f);
        break;
    }
  }
}

void paintLipstick(Canvas& c, const Look& look) {
  Rgba color = look.color.value_or(hex(0xc8283c));
  switch (look.style) {
    case 2:  // high gloss
      paintLips(c, color, true);
      c.fill(ellipse({1.465f, 1.448f}, 0.018f, 0.006f), withAlpha(kWhite, 0.6f), 0.008f);
      break;
    case 3:  // ombré: deep at the edges, bright in the middle
      paintLips(c, darken(color, 0.35f), false);
      // The bright centre is clipped to the lips and softened, so it fades into the dark colour
      // without reaching the skin.
      c.fill(lips() & ellipse({kMid, 1.485f}, 0.065f, 0.04f), lighten(color, 0.35f), 0.035f);
      break;
    case 4: {  // a soft tint inside a dark liner, with shimmer
      paintLips(c, mix(color, kSkin, 0.45f), false);
      // Only the outer 0.011 of the lips is painted, fading inward, which leaves the tint visible
      // inside the liner.
      c.fill(lips(), darken(color, 0.4f), 0, 0.011f);
      for (V2 p : {V2{1.46f, 1.51f}, V2{1.53f, 1.515f}, V2{1.49f, 1.448f}, V2{1.55f, 1.455f}})
        c.fill(star(p, 0.012f, 0.004f, 4), withAlpha(kWhite, 0.9f));
      break;
    }
    default:  // matte
      paintLips(c, color, false);
      break;
  }
}

void paintBindi(Canvas& c, const Look& look) {
  Rgba color = look.color.value_or(hex(0xc8102e));
  // The accent is the pattern colour first, then the trim, then gold.
  Rgba deco = look.patternColor.value_or(look.trim.value_or(kGold));
  V2 at{kMid, 0.875f};
  switch (look.style) {
    case 2: {  // a long drop
      // A drop is placed by its hanging point, so it is raised by 0.07 to bring the body of the
      // drop between the brows; it ends at y 0.883.
      drop(c, at + V2{0, -0.07f}, 0.03f, color);
      break;
    }
    case 3: {  // a dot crowned with fine dots over the brows
      gem(c, at, 0.022f, color, deco);
      for (float side : {-1.0f, 1.0f})
        for (int i = 0; i < 6; ++i) {
          float t = static_cast<float>(i) / 5;
          // Six dots on each side, from 0.07 to 0.33 off the centre line. The sine arches the row
          // over the brow, and metal and pearls alternate, starting with metal.
          V2 p{kMid + side * (0.07f + 0.26f * t), 0.835f - 0.05f * std::sin(t * kPi) + 0.01f * t};
          if (i % 2 == 0)
            metal(c, circle(p, 0.01f), deco);
          else
            pearl(c, p, 0.009f);
        }
      break;
    }
    case 4: {  // a crescent over a small dot
      // A slightly smaller circle placed higher is taken out, which leaves a thin crescent with
      // its horns pointing up.
      c.fill(circle(at + V2{0, -0.035f}, 0.035f) - circle(at + V2{0, -0.05f}, 0.032f), deco);
      gem(c, at + V2{0, 0.008f}, 0.016f, color, std::nullopt);
      break;
    }
    default:
      c.fill(circle(at, 0.026f), verticalGradient({lighten(color, 0.3f), darken(color, 0.2f)},
                                                  at.y - 0.026f, at.y + 0.026f));
      c.fill(circle(at + V2{-0.008f, -0.009f}, 0.007f), withAlpha(kWhite, 0.7f));
      break;
  }
}

// ---------------------------------------------------------------- jewellery

void paintEarrings(Canvas& c, const Look& look, bool icon) {
  Rgba m = look.color.value_or(kGold);
  Rgba stone = look.patternColor.value_or(kRuby);
  // On the figure the lobes lie at 1.075 and 1.925, level with the centres of the ears. An icon
  // has no head between them, so the pair is drawn closer together to fill the picture.
  float spread = icon ? 0.16f : 0.425f;
  for (float side : {-1.0f, 1.0f}) {
    V2 lobe{kMid + side * spread, 1.255f};
    switch (look.style) {
      case 2: {  // chandbali: a crescent moon edged with pearls
        V2 mc = lobe + V2{0, 0.16f};
        Shape moon = circle(mc, 0.1f) - circle(mc + V2{0, -0.045f}, 0.075f);
        for (int i = 0; i <= 6; ++i) {
          // The angles stay between 0.1 and 0.9 of a half turn, where the sine is positive, so the
          // pearls hang only along the lower edge. They are painted before the moon, which
          // overlaps their inner sides.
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
        V2 hc = lobe + V2{0, 0.1f};
        metal(c, circle(hc, 0.1f) - circle(hc, 0.082f), m);
        break;
      }
      default: {  // jhumka: a little bell hung with pearls
        gem(c, lobe, 0.02f, stone, m);
        metal(c, polyline({lobe + V2{0, 0.03f}, lobe + V2{0, 0.08f}}, 0.007f), m);
        V2 top = lobe + V2{0, 0.08f};
        // The bell is traced down its left side, along the rounded rim and up the right side, and
        // polygon closes the short gap at the top.
        std::vector<V2> bell = cubicCurve(top + V2{-0.01f, 0}, top + V2{-0.07f, 0.01f},
                                          top + V2{-0.08f, 0.09f}, top + V2{-0.085f, 0.13f}, 8);
        append(bell, quadCurve(top + V2{-0.085f, 0.13f}, top + V2{0, 0.155f},
                               top + V2{0.085f, 0.13f}, 8));
        append(bell, cubicCurve(top + V2{0.085f, 0.13f}, top + V2{0.08f, 0.09f},
                                top + V2{0.07f, 0.01f}, top + V2{0.01f, 0}, 8));
        Shape dome = polygon(bell);
        metal(c, dome, m);
        c.fill(dome & rect({top.x - 0.1f, top.y + 0.085f, top.x + 0.1f, top.y + 0.105f}),
               withAlpha(stone, 0.85f));
        for (int i = 0; i < 5; ++i) {
          float x = -0.07f + 0.035f * static_cast<float>(i);
          // The pearls hang in a slight arc like the rim: 0.17 below the top at the ends and 0.182
          // in the middle.
          pearl(c, top + V2{x, 0.17f + 0.012f * (1 - std::fabs(x) / 0.07f)}, 0.016f);
        }
        break;
      }
    }
  }
}

// A quadratic curve gets only halfway to its control point, so the control is set at twice `drop`
// and the lowest point falls exactly `drop` below 1.93. A drop of 0.52 reaches y 2.45. All
// necklaces use this arc, so they share the same height at the neck.
std::vector<V2> neckArc(float drop, float spread, int n = 24) {
  return quadCurve({kMid - spread, 1.93f}, {kMid, 1.93f + drop * 2}, {kMid + spread, 1.93f}, n);
}

void paintNecklace(Canvas& c, const Look& look) {
  Rgba m = look.color.value_or(kGold);
  Rgba stone = look.patternColor.value_or(kRuby);
  switch (look.style) {
    case 2: {  // layered strands, each a little longer
      // Counts down so that the longest strand is painted first and the shorter ones lie over it.
      for (int k = 2; k >= 0; --k) {
        auto line =
            neckArc(0.2f + 0.16f * static_cast<float>(k), 0.2f + 0.05f * static_cast<float>(k));
        metal(c, polyline(line, 0.012f), m);
        for (V2 p : spaced(line, 11 + 2 * k)) metal(c, circle(p, 0.02f), m);
      }
      // These figures repeat the longest strand, 0.2 + 0.16 * 2 and 0.2 + 0.05 * 2. If the strands
      // change, this must change too, or the pendant comes off its chain.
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
      // The same arc as the lower row above, 0.18 + 0.13 and 0.19 + 0.04, worked out again to find
      // where the pendant hangs.
      auto lower = neckArc(0.31f, 0.23f);
      V2 mid = lower[lower.size() / 2];
      gem(c, mid + V2{0, 0.04f}, 0.032f, stone, m);
      break;
    }
    case 4: {  // a broad collar set with stones and fringed with drops
      auto outer = neckArc(0.36f, 0.36f);
      auto inner = neckArc(0.1f, 0.19f);
      // The outer arc followed by the reversed inner one encloses the collar. The stones run along
      // an arc midway between the two.
      std::vector<V2> pts = outer;
      append(pts, reversed(inner));
      Shape collar = grow(polygon(pts), 0.015f);
      metal(c, collar, m);
      auto mid = neckArc(0.23f, 0.275f);
      for (V2 p : spaced(mid, 9)) gem(c, p, 0.025f, stone, std::nullopt);
      auto fringe = spaced(outer, 13);
      // The two end points are skipped, so no drops hang where the collar goes up around the neck.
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
        // Pearls hang from the inner studs only; at the ends they would sit beside the neck.
        if (i > 0 && i + 1 < studs.size()) pearl(c, studs[i] + V2{0, 0.06f}, 0.015f);
      }
      drop(c, line[line.size() / 2] + V2{0, 0.025f}, 0.03f, stone);
      break;
    }
  }
}

void paintMangalsutra(Canvas& c, const Look& look) {
  Rgba bead = look.color.value_or(hex(0x1d1a22));
  Rgba m = look.trim.value_or(kGold);
  Rgba stone = look.patternColor.value_or(hex(0xe8f2ff));
  // The heart style hangs lower, with its tip at 2.88 instead of 2.65. The pendants and the lower
  // part of both strands are placed from that tip.
  float depth = look.style == 4 ? 0.95f : 0.72f;
  V2 tip{kMid, 1.93f + depth};
  auto left =
      cubicCurve({1.37f, 1.92f}, {1.3f, 2.2f}, {1.36f, tip.y - 0.2f}, tip + V2{-0.02f, 0}, 20);
  auto right = mirrorPoints(left, kMid);
  for (const auto& side : {left, right}) {
    auto beads = spaced(side, 26);
    for (size_t i = 0; i < beads.size(); ++i) {
      // Of the 26 beads on a side, numbers 3, 9, 15 and 21 are metal and slightly larger. Both
      // sides are spaced from the neck down, so these beads face each other in pairs.
      bool goldBead = i % 6 == 3;
      Shape b = circle(beads[i], goldBead ? 0.013f : 0.011f);
      if (goldBead)
        metal(c, b, m);
      else {
        c.fill(b, bead);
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
  auto chain = [&](const std::vector<V2>& line, int beads) {
    // The pearls are strung after the line and cover it; each call spaces them evenly whatever the
    // length of the chain.
    metal(c, polyline(line, 0.006f), m);
    for (V2 p : spaced(line, beads)) pearl(c, p, 0.011f);
  };
  chain({top, pendant}, 5);
  switch (look.style) {
    case 2: {  // strands along the hairline to the temples
      for (float side : {-1.0f, 1.0f})
        for (int k = 0; k < 2; ++k) {
          float d = 0.05f * static_cast<float>(k);
          // Two strands on each side run from the centre to the temple, the second a constant 0.05
          // lower.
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
        // Eight dots, an eighth of a turn apart, ring the stone that is placed in the middle
        // afterwards.
        float a = 2 * kPi * static_cast<float>(i) / 8;
        c.fill(circle(pendant + V2{std::cos(a) * 0.04f, 0.05f + std::sin(a) * 0.04f}, 0.009f),
               withAlpha(darken(m, 0.35f), 0.7f));
      }
      gem(c, pendant + V2{0, 0.05f}, 0.018f, stone, std::nullopt);
      break;
    }
    case 4: {  // a crescent pendant with pearls below
      V2 mc = pendant + V2{0, 0.04f};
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
  V2 nostril{1.545f, 1.345f};
  // Used only by the default style, which calls it before the ring so that the ring lies over the
  // start of the chain.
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
      V2 low = rc + V2{0.02f, 0.062f};
      // The three pearls are placed from the lowest part of the ring, and the stone painted after
      // them covers the point where they join it.
      for (V2 d : {V2{-0.022f, 0.02f}, V2{0.022f, 0.02f}, V2{0, 0.045f}}) pearl(c, low + d, 0.014f);
      gem(c, low, 0.014f, stone, m);
      break;
    }
    default: {  // a large nath with a stone and a chain to the ear
      V2 rc = nostril + V2{0.035f, 0.05f};
      chainToEar();
      metal(c, circle(rc, 0.062f) - circle(rc, 0.052f), m);
      gem(c, rc + V2{0.045f, 0.04f}, 0.015f, stone, m);
      pearl(c, rc + V2{0.015f, 0.06f}, 0.011f);
      pearl(c, rc + V2{0.062f, 0.012f}, 0.011f);
      break;
    }
  }
}

void blossom(Canvas& c, V2 at, float r, int petals, Rgba color, float turn = 0) {
  for (int i = 0; i < petals; ++i) {
    float a = turn + 2 * kPi * static_cast<float>(i) / static_cast<float>(petals);
    V2 d{std::cos(a), std::sin(a)};
    // Each petal is narrow near the centre and wide at its rounded end, reaching r from the
    // centre: 0.6 r plus a radius of 0.4 r.
    Shape petal = capsule(at + d * (r * 0.15f), at + d * (r * 0.6f), r * 0.22f, r * 0.4f);
    // The gradient spans the whole flower and not the single petal, so the petals are lit as one
    // blossom.
    c.fill(petal, verticalGradient({lighten(color, 0.35f), color}, at.y - r, at.y + r));
    // Very pale petals get a stronger outline, 0.7 instead of 0.4, because their shading alone
    // would not separate them.
    c.fill(petal, withAlpha(darken(color, 0.45f), luminance(color) > 0.85f ? 0.7f : 0.4f), 0,
           std::max(0.008f, c.pixel()));
  }
  c.fill(circle(at, r * 0.22f), hex(0xf7c948));
}

void rose(Canvas& c, V2 at, float r, Rgba color) {
  c.fill(circle(at, r), color);
  for (int k = 0; k < 3; ++k) {
    // Three open arcs with radii of 0.8, 0.58 and 0.36 times r, each 4.2 radians long and turned
    // 0.9 further than the last, give the look of rolled petals without modelling any.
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

void leaf(Canvas& c, V2 from, V2 to, float w) {
  Rgba green = hex(0x5fa052);
  // Two tapered halves meet at full width in the middle, so the leaf is pointed at both ends
  // whatever its direction.
  Shape l = capsule(from, lerp(from, to, 0.5f), w * 0.2f, w) |
            capsule(lerp(from, to, 0.5f), to, w, w * 0.1f);
  c.fill(l, green);
  c.fill(polyline({from, to}, w * 0.12f), darken(green, 0.25f));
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
        // Buds 2, 6 and 10 of the 14 become roses; the rest are blossoms moved alternately left
        // and right of the stem. Using the index as the turn keeps neighbours from looking
        // identical.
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
        V2 out = (pts[i] - V2{kMid, 1.05f}) * 0.2f;
        // All leaves are painted in a loop of their own before the blossoms, so no leaf covers a
        // flower next to it.
        if (i % 2 == 0) leaf(c, pts[i], pts[i] + out + V2{0.04f, 0}, 0.03f);
      }
      for (size_t i = 0; i < pts.size(); ++i)
        blossom(c, pts[i], i % 2 == 0 ? 0.08f : 0.065f, 5,
                i % 2 == 0 ? color : lighten(color, 0.5f), static_cast<float>(i));
      break;
    }
    case 4: {  // three flowers and leaves tucked over one ear
      Rgba color = look.color.value_or(hex(0xf48a3c));
      leaf(c, {1.9f, 0.8f}, {2.12f, 0.62f}, 0.045f);
      leaf(c, {1.9f, 0.85f}, {2.08f, 1.08f}, 0.04f);
      blossom(c, {1.84f, 0.68f}, 0.11f, 6, color);
      blossom(c, {1.98f, 0.82f}, 0.09f, 6, lighten(color, 0.35f), 0.4f);
      blossom(c, {1.86f, 0.92f}, 0.08f, 6, darken(color, 0.1f), 0.2f);
      break;
    }
    default: {  // one big rose by the parting
      Rgba color = look.color.value_or(hex(0xe84a6f));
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
      // The crown is drawn in its own coordinates and lowered by 0.14 onto the head. Points and
      // heights go through this helper, and a value that skipped it would sit too high.
      auto at = [](float x, float y) { return V2{x, y + 0.14f}; };
      std::vector<V2> pts{at(1.16f, 0.6f),  at(1.1f, 0.26f), at(1.28f, 0.42f),
                          at(1.39f, 0.2f),  at(1.5f, 0.36f), at(1.61f, 0.2f),
                          at(1.72f, 0.42f), at(1.9f, 0.26f), at(1.84f, 0.6f)};
      Shape body = grow(polygon(pts), 0.012f);
      metal(c, body, m);
      c.fill(body & rect({1.0f, at(0, 0.44f).y, 2.0f, at(0, 0.5f).y}),
             withAlpha(darken(m, 0.3f), 0.5f));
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
        V2 out = pts[i] - V2{kMid, 1.02f};
        out = out / length(out);
        // The spires rise from 0.05 at the ends to 0.15 in the middle. The 12 and the test for i
        // == 6 both depend on there being 13 points.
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
        // Across the seven places the sizes run 0.07, 0.1, 0.07, 0.15, 0.07, 0.1, 0.07, with the
        // largest in the middle. Only the two larger sizes get a stone.
        float s = i == 3 ? 0.15f : (i % 2 == 1 ? 0.1f : 0.07f);
        // Moving the centre out by just over half its size makes the heart stand on the band with
        // its lower end near it.
        V2 at = pts[i] + out * (s * 0.55f);
        Shape h = heart({at.x - s / 2, at.y - s / 2, at.x + s / 2, at.y + s / 2});
        metal(c, h, m);
        if (i == 3 || i % 2 == 1) gem(c, at, s * 0.16f, stone, std::nullopt);
      }
      break;
    }
    default: {  // a tiara of five spires, the middle one tallest
      V2 centre{kMid, 1.02f};
      // Maps 0 to 1 onto the arc from left to right. The angles run from 1.12 to 1.88 half turns,
      // where the sine is negative and therefore above the centre, as y grows downward. At t = 0.5
      // the angle is 1.5 half turns, the top of the arc at (1.5, 0.58).
      auto onArc = [&](float t) {
        float a = kPi * (1.12f + 0.76f * t);
        return V2{centre.x + std::cos(a) * 0.45f, centre.y + std::sin(a) * 0.44f};
      };
      std::vector<V2> arc;
      for (int i = 0; i <= 24; ++i) arc.push_back(onArc(static_cast<float>(i) / 24));
      Shape tiara = polyline(arc, 0.028f);
      // Place and height are paired by index and both lists are symmetric about the middle, which
      // keeps the tiara even.
      const float spots[] = {0.12f, 0.31f, 0.5f, 0.69f, 0.88f};
      const float heights[] = {0.09f, 0.14f, 0.22f, 0.14f, 0.09f};
      std::vector<V2> tips;
      for (int k = 0; k < 5; ++k) {
        V2 base = onArc(spots[k]);
        V2 out = (base - centre) / length(base - centre);
        V2 across{-out.y, out.x};
        // Taller spires are also wider: half the base is 0.0725 at height 0.09 and 0.105 at 0.22.
        float h = heights[k], w = 0.05f + h * 0.25f;
        V2 tip = base + out * h;
        tips.push_back(tip);
        auto side =
            quadCurve(base + across * w, base + across * (w * 0.2f) + out * (h * 0.5f), tip, 8);
        auto other =
            quadCurve(tip, base - across * (w * 0.2f) + out * (h * 0.5f), base - across * w, 8);
        append(side, other);
        Shape spire = polygon(side);
        // Only the three spires taller than 0.12 are pierced, with the hole taken out before the
        // spire joins the band.
        if (h > 0.12f) spire = spire - circle(base + out * (h * 0.42f), w * 0.32f);
        tiara = tiara | spire;
      }
      // Band and spires are finished as one shape, so the gradient runs over the full height and
      // no rim is drawn where they join. Pearls and stones are set afterwards.
      metal(c, grow(tiara, 0.006f), m);
      for (int k = 0; k < 5; ++k) pearl(c, tips[k], k == 2 ? 0.026f : 0.018f);
      for (float t : {0.21f, 0.4f, 0.6f, 0.79f}) gem(c, onArc(t), 0.014f, stone, std::nullopt);
      V2 mid = onArc(0.5f);
      gem(c, mid + (mid - centre) / length(mid - centre) * 0.04f, 0.03f, stone, std::nullopt);
      break;
    }
  }
}

// All parts go through one plain function pointer. Lambdas without captures convert to it, which
// lets painters that have no use for `icon` keep their shorter signature.
struct PartEntry {
  std::string_view name;
  void (*paint)(Canvas&, const Look&, bool icon);
};

// The only place where a part's name is tied to its painter: an entry added here can be listed,
// recognised and painted. The order is the one figureParts reports.
const PartEntry kParts[] = {
    {"dress", [](Canvas& c, const Look& l, bool) { paintDress(c, l); }},
    {"top", [](Canvas& c, const Look& l, bool) { paintTop(c, l); }},
    {"bottom", [](Canvas& c, const Look& l, bool) { paintBottom(c, l); }},
    {"shoes", [](Canvas& c, const Look& l, bool) { paintShoes(c, l); }},
    {"bag", [](Canvas& c, const Look& l, bool) { paintBag(c, l); }},
    {"hair", [](Canvas& c, const Look& l, bool) { paintHair(c, l); }},
    {"eyeshade", paintEyeshade},
    {"lipstick", [](Canvas& c, const Look& l, bool) { paintLipstick(c, l); }},
    {"bindi", [](Canvas& c, const Look& l, bool) { paintBindi(c, l); }},
    {"earrings", paintEarrings},
    {"necklace", [](Canvas& c, const Look& l, bool) { paintNecklace(c, l); }},
    {"mangalsutra", [](Canvas& c, const Look& l, bool) { paintMangalsutra(c, l); }},
    {"headnecklace", [](Canvas& c, const Look& l, bool) { paintHeadNecklace(c, l); }},
    {"nosering", [](Canvas& c, const Look& l, bool) { paintNoseRing(c, l); }},
    {"flower", [](Canvas& c, const Look& l, bool) { paintFlower(c, l); }},
    {"crown", [](Canvas& c, const Look& l, bool) { paintCrown(c, l); }},
};

}  // namespace

const std::vector<std::string_view>& figureParts() {
  // Built on the first call and kept, so the reference stays valid for callers. The views point at
  // string literals and need no storage of their own.
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const PartEntry& p : kParts) n.push_back(p.name);
    return n;
  }();
  return names;
}

bool isFigurePart(std::string_view part) {
  for (const PartEntry& p : kParts)
    if (p.name == part) return true;
  return false;
}

// Paints from back to front: ground shadow, body, arms, slip, face and hair. Parts are meant to go
// on top afterwards, so the order cannot be changed without covering something.
void paintFigure(Canvas& c, const Look& look) {
  Rgba skin = look.skin.value_or(kSkin);
  Rgba hair = look.hair.value_or(kHair);
  Rgba shade = withAlpha(darken(skin, 0.35f), 0.45f);
  c.fill(ellipse({kMid, 7.3f}, 0.62f, 0.07f), withAlpha(hex(0x5a2a40), 0.18f), 0.08f);

  // The skin areas are joined before shading, so the darker edge follows the outer silhouette
  // only. Filled one by one, they would show a line at each joint.
  Shape body = face() | ears() | blend(neck(), torso(), 0.08f) | thighs() | shins() | feet();
  c.fill(body, skin);
  c.fill(body, shade, 0, 0.07f);
  // The shadow under the chin is limited to the neck, so it does not darken the face or the
  // shoulders.
  c.fill(ellipse({kMid, 1.7f}, 0.16f, 0.08f) & neck(), withAlpha(darken(skin, 0.3f), 0.35f), 0.06f);
  c.fill(mirrored(polyline({{1.36f, 5.35f}, {1.4f, 5.5f}}, 0.008f), kMid),
         withAlpha(darken(skin, 0.3f), 0.35f), 0.02f);
  Shape limbs = arms();
  c.fill(limbs, skin);
  // The arms' edges are shaded only clear of the shoulders, so no seam shows
  // where they join.
  Shape chest = torso();
  c.fill(limbs, Paint([shade, chest](V2 p) {
           // The distance to the torso controls the shade: none on or inside the torso, half at
           // 0.03 (0.45 becomes 0.225) and full from 0.06 on.
           return withAlpha(shade, shade.a * smooth(0, 0.06f, chest(p)));
         }),
         0, 0.05f);

  // A plain slip, so she can stand in the studio before anything is chosen.
  Fabric slip{look.color.value_or(hex(0xf7dbe4)), hex(0xffffff), Pattern::Plain, {}};
  Shape bandeau = torso() & rect({0.5f, 2.52f, 2.5f, 2.94f}, 0.0f);
  cloth(c, bandeau, slip);
  // Torso and thighs are cut at nearly the same height and joined, which gives short legs to the
  // garment and covers the hips without a gap.
  Shape shorts =
      (torso() & rect({0.5f, 3.86f, 2.5f, 4.6f})) | (thighs() & rect({0.5f, 3.86f, 2.5f, 4.55f}));
  cloth(c, grow(shorts, 0.01f), slip);
  Rgba lace = lighten(slip.color, 0.6f);
  // One wavy lace edge lies just under the upper edge of each piece, which begin at 2.52 and 3.86.
  // The points run wider than the body and are clipped to it.
  for (float y : {2.53f, 3.87f}) {
    std::vector<V2> edge;
    for (int i = 0; i <= 24; ++i) {
      float x = 0.9f + 1.2f * static_cast<float>(i) / 24;
      edge.push_back({x, y + 0.012f * std::sin(static_cast<float>(i) * 2.4f)});
    }
    c.fill(clipped(polyline(edge, 0.016f), torso(), 0.05f), lace);
  }

  paintFace(c, skin, hair);

  // The smallest spread in use, so that the outline of this plain hair stays within the fuller
  // styles painted over it.
  Shape cap = hairCap(0.05f, false);
  c.fill(cap, hair);
  c.fill(cap, withAlpha(darken(hair, 0.5f), 0.3f), 0, 0.05f);
  hairSheen(c, hair, cap);
  strands(c, hair, cap,
          {quadCurve({1.5f, 0.68f}, {1.22f, 0.75f}, {1.04f, 1.1f}, 10),
           quadCurve({1.5f, 0.68f}, {1.78f, 0.75f}, {1.96f, 1.1f}, 10)});
}

// An unknown name paints nothing and reports nothing; isFigurePart tells beforehand whether a name
// is known.
void paintPart(Canvas& c, std::string_view part, const Look& look, bool icon) {
  for (const PartEntry& p : kParts)
    if (p.name == part) {
      Look l = look;
      // Folds any style into 1 to 4, which the painters switch on: zero and negative values become
      // 1, 5 becomes 1 again and 6 becomes 2. The caller's look stays unchanged, as a copy is
      // altered.
      l.style = ((std::max(look.style, 1) - 1) % 4) + 1;
      p.paint(c, l, icon);
      return;
    }
}

void paintAvatar(Canvas& c, Box disc, const Look& look) {
  V2 centre = disc.center();
  float r = std::min(disc.width(), disc.height()) / 2;
  Rgba back = look.color.value_or(hex(0xf9c6d6));
  Shape round = circle(centre, r);
  c.fill(round, verticalGradient({lighten(back, 0.35f), back}, disc.y0, disc.y1));

  // Show the figure from the crown to the chest, the face in the middle.
  V2 keepOrigin = c.origin();
  float keepScale = c.scale();
  // The disc's diameter shows 1.9 figure units. With a radius of 30 and a scale of 1 that is 60 /
  // 1.9, about 31.6 pixels to a unit.
  float zoom = keepScale * (2 * r) / 1.9f;
  V2 focus{kMid, 1.32f};
  // The disc's centre in pixels is the fixed point between the two views. The new origin is chosen
  // so that `focus` falls on exactly that pixel, since (focus - origin) * zoom gives pxCentre
  // back.
  V2 pxCentre = (centre - keepOrigin) * keepScale;
  c.setView(focus - pxCentre / zoom, zoom);
  Look body = look;
  // For an avatar `color` is the background, so the clothes get a darker tone of it; otherwise
  // they would blend into the disc.
  body.color = darken(back, 0.35f);
  paintFigure(c, body);
  Look top;
  top.color = body.color;
  top.pattern = look.pattern;
  top.patternColor = look.patternColor;
  top.trim = look.trim.value_or(kGold);
  paintPart(c, "top", top);
  Look hair;
  hair.color = look.hair.value_or(kHair);
  // The avatar's style selects the hairdo. The top is painted without it and keeps the default of
  // a fresh look.
  hair.style = look.style;
  paintPart(c, "hair", hair);
  // The old view must return before the clip and the ring, because the disc is given in the
  // caller's coordinates and would be misplaced under the zoomed view.
  c.setView(keepOrigin, keepScale);

  // Removes everything outside the disc, including whatever was on the canvas before the call, so
  // an avatar needs a canvas to itself.
  c.clipTo(round);
  Rgba ring = look.trim.value_or(kWhite);
  // The ring is the disc minus a smaller copy, 8% of the radius wide but at least 1.5 pixels: 2.4
  // for a radius of 30 at a scale of 1. It goes on last so that hair and shoulders do not cover
  // it.
  c.fill(round - grow(round, -std::max(r * 0.08f, 1.5f / keepScale)), ring);
}

}  // namespace bride::art
