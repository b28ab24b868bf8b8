// The bare figure (body, face, a plain slip and tied-back hair), the portrait
// for avatars, and the table of the parts painted over the figure, each in
// the file of its kind.
#include <algorithm>
#include <cmath>

#include "art/figure_draw.h"

namespace bride::art {

namespace figure {

// The cranium ellipse and a narrower, lower one for the jaw merge through a blend of 0.14, so the
// cheeks run into the chin without a crease.
Shape face() {
  return blend(ellipse({kMid, 1.02f}, 0.43f, 0.47f), ellipse({kMid, 1.3f}, 0.31f, 0.34f), 0.14f);
}
Shape ears() {
  return mirrored(ellipse({1.075f, 1.16f}, 0.065f, 0.1f), kMid);
}
Shape neck() {
  return rect({1.365f, 1.45f, 1.635f, 2.1f}, 0.07f);
}

// Only the right half is listed, from the neck down to the crotch. The mirrored half is reversed
// before it is appended, so the outline runs on up the left side; in its original order the
// polygon would cross itself.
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

// Upper arm and forearm share the elbow point and its radius of 0.08, so changing one without the
// other puts a step in the joint. The same holds for the legs at the knee, with 0.125.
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

// Joints of the left leg; the right one is mirrored. At the hip 1.29 + 0.21 reaches x = 1.5, so
// the thighs meet there, while at the knee 1.32 + 0.125 = 1.445 leaves a gap.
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
Shape leftFoot() {
  return grow(polygon(leftFootOutline()), 0.012f);
}
Shape feet() {
  return mirrored(leftFoot(), kMid);
}

// Where hair that falls behind the figure must not show.
Shape upperBody() {
  return face() | ears() | neck() | torso() | arms();
}

// The eye opening is the overlap of two circles: the lower one's top edge forms the upper lid at
// e.y - 0.055, the upper one's bottom edge the lower lid at e.y + 0.045. They cross at about e.x ±
// 0.095, the eye's corners.
Shape sclera(V2 e) {
  return circle({e.x, e.y + 0.0545f}, 0.1095f) & circle({e.x, e.y - 0.0778f}, 0.1228f);
}
// Follows the top arc of the first circle in sclera(), whose numbers must match these or the
// lashes leave the eye's edge. Gives 15 points from left to right, the middle one at index 7;
// eye() relies on that count and order.
std::vector<V2> upperLid(V2 e) {
  std::vector<V2> pts;
  for (int i = 0; i <= 14; ++i) {
    float x = e.x - 0.095f + 0.19f * static_cast<float>(i) / 14;
    float dx = x - e.x;
    // At the middle dx is 0 and y is e.y - 0.055; at the ends it falls back to about e.y. The
    // clamp keeps a negative value out of the square root.
    pts.push_back({x, e.y + 0.0545f - std::sqrt(std::max(0.0f, 0.1095f * 0.1095f - dx * dx))});
  }
  return pts;
}

// `outward` is -1 for the left eye and 1 for the right: it points away from the nose and flips
// whatever must be mirrored. Layers go from the white up to the lashes, and iris, pupil and
// highlights are cut to the white so the lids cover them.
void eye(Canvas& c, V2 e, float outward) {
  Shape white = sclera(e);
  c.fill(white, hex(0xfffbf7));
  V2 iris = e + V2{-0.004f * outward, 0.006f};
  c.fill(circle(iris, 0.054f) & white,
         verticalGradient({hex(0x2e1a12), hex(0x6b3f26), hex(0x8f5a34)}, iris.y - 0.05f,
                          iris.y + 0.05f));
  c.fill(circle(iris, 0.025f) & white, hex(0x150c0a));
  // The highlights' offsets ignore `outward`, so both eyes catch the light from the same side.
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
  // A tapered flick starts just inside the outer corner and ends 0.03 beyond it and 0.03 higher.
  V2 outer{e.x + 0.095f * outward, e.y + 0.002f};
  c.fill(capsule(outer + V2{-0.03f * outward, -0.01f}, outer + V2{0.03f * outward, -0.03f}, 0.014f,
                 0.003f),
         kLash);
}

void brows(Canvas& c, Rgba hair) {
  Rgba tone = mix(hair, kSkin, 0.2f);
  auto left = quadCurve({1.2f, 0.945f}, {1.29f, 0.865f}, {1.415f, 0.92f}, 12);
  Shape s = mirrored(polyline(left, 0.014f), kMid);
  c.fill(s, tone);
}

// Runs from the left corner over the two peaks and the dip at x = 1.5 to the right corner, then
// back along the mouth line. lowerLip() starts with that same curve in the other direction; change
// both together or a gap or overlap opens between the lips.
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
Shape lips() {
  return grow(upperLip() | lowerLip(), 0.003f);
}

// Translucent layers over the base colour, so their order matters: lighter lower lip, darkened
// rim, then the mouth line, which follows the seam of the two lip shapes. Gloss comes last and
// touches only the lower lip.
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

// The blush goes down first so that the features stay crisp on top of it.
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

}  // namespace figure

namespace {

using namespace figure;

// A plain function pointer is enough because the lambdas in the table capture nothing. `icon`
// reaches only the painters listed directly; the lambdas drop it.
struct PartEntry {
  std::string_view name;
  void (*paint)(Canvas&, const Look&, bool icon);
};

// The one list behind figureParts(), isFigurePart() and paintPart(): a new part needs just an
// entry here, and the order here is the order figureParts() returns.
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
    {"veil", [](Canvas& c, const Look& l, bool) { paintVeil(c, l); }},
    {"glasses", [](Canvas& c, const Look& l, bool) { paintGlasses(c, l); }},
    {"blush", [](Canvas& c, const Look& l, bool) { paintBlush(c, l); }},
};

}  // namespace

using namespace figure;

// Built on the first call and kept for the program's life, so the returned reference stays valid;
// the views point at string literals.
const std::vector<std::string_view>& figureParts() {
  static const std::vector<std::string_view> names = [] {
    std::vector<std::string_view> n;
    for (const PartEntry& p : kParts) n.push_back(p.name);
    return n;
  }();
  return names;
}

// The match is exact and case-sensitive, as in paintPart(), which paints nothing for a name that
// fails here.
bool isFigurePart(std::string_view part) {
  for (const PartEntry& p : kParts)
    if (p.name == part) return true;
  return false;
}

// Paints back to front: ground shadow, body, arms, slip, face, hair. Of the look it reads skin,
// hair and color, the last for the slip alone; pattern, trim and style have no effect.
void paintFigure(Canvas& c, const Look& look) {
  Rgba skin = look.skin.value_or(kSkin);
  Rgba hair = look.hair.value_or(kHair);
  Rgba shade = withAlpha(darken(skin, 0.35f), 0.45f);
  c.fill(ellipse({kMid, 7.3f}, 0.62f, 0.07f), withAlpha(hex(0x5a2a40), 0.18f), 0.08f);

  Shape body = face() | ears() | blend(neck(), torso(), 0.08f) | thighs() | shins() | feet();
  c.fill(body, skin);
  c.fill(body, shade, 0, 0.07f);
  c.fill(ellipse({kMid, 1.7f}, 0.16f, 0.08f) & neck(), withAlpha(darken(skin, 0.3f), 0.35f), 0.06f);
  c.fill(mirrored(polyline({{1.36f, 5.35f}, {1.4f, 5.5f}}, 0.008f), kMid),
         withAlpha(darken(skin, 0.3f), 0.35f), 0.02f);
  Shape limbs = arms();
  c.fill(limbs, skin);
  // The arms' edges are shaded only clear of the shoulders, so no seam shows
  // where they join.
  Shape chest = torso();
  // chest(p) is a distance that is positive outside the torso: the shade has no alpha on or inside
  // the torso's edge and gains its full strength 0.06 away from it.
  c.fill(limbs, Paint([shade, chest](V2 p) {
           return withAlpha(shade, shade.a * smooth(0, 0.06f, chest(p)));
         }),
         0, 0.05f);

  // A plain slip, so she can stand in the studio before anything is chosen.
  Fabric slip{look.color.value_or(hex(0xf7dbe4)), hex(0xffffff), Pattern::Plain, {}};
  // Cutting the slip out of the body's own shapes makes it follow the figure if the outline
  // changes.
  Shape bandeau = torso() & rect({0.5f, 2.52f, 2.5f, 2.94f}, 0.0f);
  cloth(c, bandeau, slip);
  Shape shorts =
      (torso() & rect({0.5f, 3.86f, 2.5f, 4.6f})) | (thighs() & rect({0.5f, 3.86f, 2.5f, 4.55f}));
  cloth(c, grow(shorts, 0.01f), slip);
  Rgba lace = lighten(slip.color, 0.6f);
  // Each lace line sits 0.01 below the height where its garment is cut, 2.52 and 3.86. It is drawn
  // from x = 0.9 to 2.1, wider than the torso at the bandeau, then clipped to it.
  for (float y : {2.53f, 3.87f}) {
    std::vector<V2> edge;
    for (int i = 0; i <= 24; ++i) {
      float x = 0.9f + 1.2f * static_cast<float>(i) / 24;
      edge.push_back({x, y + 0.012f * std::sin(static_cast<float>(i) * 2.4f)});
    }
    c.fill(clipped(polyline(edge, 0.016f), torso(), 0.05f), lace);
  }

  paintFace(c, skin, hair);

  // The cap follows the face so that the hairline lies over the forehead; sheen and strands then
  // go on top of the cap.
  Shape cap = hairCap(0.05f, false);
  c.fill(cap, hair);
  c.fill(cap, withAlpha(darken(hair, 0.5f), 0.3f), 0, 0.05f);
  hairSheen(c, hair, cap);
  strands(c, hair, cap,
          {quadCurve({1.5f, 0.68f}, {1.22f, 0.75f}, {1.04f, 1.1f}, 10),
           quadCurve({1.5f, 0.68f}, {1.78f, 0.75f}, {1.96f, 1.1f}, 10)});
}

void paintPart(Canvas& c, std::string_view part, const Look& look, bool icon) {
  for (const PartEntry& p : kParts)
    if (p.name == part) {
      Look l = look;
      // Wraps any style into 1..4: 5 becomes 1 and 6 becomes 2, while zero and negative values
      // become 1. Painters therefore need no range check, and the caller's look stays as it was.
      l.style = ((std::max(look.style, 1) - 1) % 4) + 1;
      p.paint(c, l, icon);
      return;
    }
}

// Reuses the full figure painters by moving the canvas view, then puts the view back. The disc
// needs a size above zero, since the zoom derived from it is a divisor.
void paintAvatar(Canvas& c, Box disc, const Look& look) {
  V2 centre = disc.center();
  float r = std::min(disc.width(), disc.height()) / 2;
  Rgba back = look.color.value_or(hex(0xf9c6d6));
  Shape round = circle(centre, r);
  c.fill(round, verticalGradient({lighten(back, 0.35f), back}, disc.y0, disc.y1));

  // Show the figure from the crown to the chest, the face in the middle.
  V2 keepOrigin = c.origin();
  float keepScale = c.scale();
  // The disc's diameter in pixels spans 1.9 design units, so y from 0.37 to 2.27 shows around the
  // focus.
  float zoom = keepScale * (2 * r) / 1.9f;
  V2 focus{kMid, 1.32f};
  V2 pxCentre = (centre - keepOrigin) * keepScale;
  // The view maps a point p to (p - origin) * scale, so this origin lands the focus on the disc's
  // centre. With pxCentre.y = 100 and zoom = 50 the origin's y is 1.32 - 2 = -0.68, and (1.32 +
  // 0.68) * 50 gives 100 again.
  c.setView(focus - pxCentre / zoom, zoom);
  Look body = look;
  body.color = darken(back, 0.35f);
  paintFigure(c, body);
  // A fresh look keeps the avatar's style away from the top, which stays at style 1; look.style
  // picks only the hair.
  Look top;
  top.color = body.color;
  top.pattern = look.pattern;
  top.patternColor = look.patternColor;
  top.trim = look.trim.value_or(kGold);
  paintPart(c, "top", top);
  Look hair;
  hair.color = look.hair.value_or(kHair);
  hair.style = look.style;
  paintPart(c, "hair", hair);
  // `round` is in the caller's units, so the view must be back before the clip and the ring use
  // it.
  c.setView(keepOrigin, keepScale);

  c.clipTo(round);
  Rgba ring = look.trim.value_or(kWhite);
  // The ring is the disc minus a shrunken copy, 8% of the radius wide but at least 1.5 pixels: at
  // scale 10 and r = 1, 0.15 wins over 0.08.
  c.fill(round - grow(round, -std::max(r * 0.08f, 1.5f / keepScale)), ring);
}

}  // namespace bride::art
