// The pieces added for the daily tasks: a bridal veil (worn on the crown
// layer), glasses (on the eye layer) and blush (on the make-up layer, with a
// soft tint on the lips so she is never left bare-lipped). In figure design
// units, as every part.
#include <cmath>

#include "art/figure_draw.h"

namespace bride::art::figure {

namespace {

// The veil's sheet: from a comb at the crown of the head, falling behind the
// shoulders to `hem`, `flare` wide each side at the hem.
Shape veilSheet(float hem, float flare) {
  std::vector<V2> left =
      cubicCurve({1.22f, 0.5f}, {0.82f, 0.9f}, {0.72f, 2.3f}, {kMid - flare, hem}, 20);
  std::vector<V2> pts = left;
  std::vector<V2> bottom =
      quadCurve({kMid - flare, hem}, {kMid, hem + 0.25f}, {kMid + flare, hem}, 14);
  append(pts, bottom);
  append(pts, reversed(mirrorPoints(left, kMid)));
  return polygon(pts);
}

}  // namespace

void paintVeil(Canvas& c, const Look& look) {
  const Rgba tulle = look.color.value_or(hex(0xfffafc));
  const Rgba lace = look.trim.value_or(hex(0xf3e3ea));
  const bool cathedral = look.style == 1 || look.style == 3;
  const float hem = cathedral ? 6.4f : 3.6f;
  const float flare = cathedral ? 1.45f : 0.85f;
  // It falls behind her: nothing of it over the face, neck, body and arms,
  // nor over a gown's skirt, which flares out as low as the veil reaches.
  const Shape gown = polygon({{1.02f, 2.0f}, {1.98f, 2.0f}, {2.72f, 7.4f}, {0.28f, 7.4f}});
  Shape sheet = veilSheet(hem, flare) - upperBody() - gown;
  c.fill(sheet, withAlpha(tulle, 0.5f), 0.02f);
  c.fill(sheet, withAlpha(lighten(tulle, 0.5f), 0.35f), 0, 0.06f);
  // Soft folds in the tulle.
  for (float t : {0.3f, 0.55f, 0.8f})
    for (float side : {-1.0f, 1.0f}) {
      std::vector<V2> fold =
          quadCurve({kMid + side * 0.25f, 0.75f}, {kMid + side * (0.55f + 0.3f * t), 2.4f},
                    {kMid + side * flare * (0.5f + 0.45f * t), hem - 0.05f}, 16);
      c.fill(clipped(polyline(fold, 0.012f), sheet, 0.04f), withAlpha(kWhite, 0.35f), 0.02f);
    }
  // A lace edge: scallops along the hem, or along the sides too (style 3, 4).
  std::vector<V2> edge =
      quadCurve({kMid - flare, hem}, {kMid, hem + 0.25f}, {kMid + flare, hem}, 28);
  for (V2 p : spaced(edge, 15))
    c.fill(circle(p, 0.05f) - upperBody() - gown, withAlpha(lace, 0.9f));
  if (look.style >= 3)
    for (float side : {-1.0f, 1.0f})
      for (V2 p : spaced(cubicCurve({kMid + side * 0.28f, 0.5f}, {kMid + side * 0.68f, 0.9f},
                                    {kMid + side * 0.78f, 2.3f}, {kMid + side * flare, hem}, 20),
                         12))
        c.fill(circle(p, 0.03f) - upperBody() - gown, withAlpha(lace, 0.8f));
  // The comb that holds it, pearls along its top.
  std::vector<V2> comb = arcPoints({kMid, 1.0f}, 0.36f, 0.5f, kPi * 1.25f, kPi * 1.75f, 16);
  metal(c, polyline(comb, 0.02f), look.patternColor.value_or(kGold));
  for (V2 p : spaced(comb, 7)) pearl(c, p + V2{0, -0.025f}, 0.022f);
}

void paintGlasses(Canvas& c, const Look& look) {
  const Rgba frame = look.color.value_or(hex(0x3a2a30));
  const Rgba tint = look.patternColor.value_or(withAlpha(hex(0xbfe3f5), 0.25f));
  auto lens = [&](V2 e, float side) -> Shape {
    V2 at = e + V2{side * 0.01f, 0.01f};
    switch (look.style) {
      case 2: {  // cat-eye: swept up at the outer corners
        return grow(polygon({at + V2{-side * 0.11f, -0.05f}, at + V2{side * 0.16f, -0.1f},
                             at + V2{side * 0.13f, 0.07f}, at + V2{-side * 0.1f, 0.07f}}),
                    0.03f);
      }
      case 3:  // heart-shaped
        return heart({at.x - 0.14f, at.y - 0.11f, at.x + 0.14f, at.y + 0.12f});
      case 4:  // square frames
        return rect({at.x - 0.14f, at.y - 0.09f, at.x + 0.14f, at.y + 0.09f}, 0.03f);
      default:  // round
        return circle(at, 0.13f);
    }
  };
  const Shape left = lens(kEyeL, -1), right = lens(kEyeR, 1);
  c.fill(left | right, tint);
  // Sunglasses (style 3) are dark: a tint of their own colour.
  if (look.style == 3) c.fill(left | right, withAlpha(frame, 0.55f));
  const float rim = look.style == 4 ? 0.028f : 0.02f;
  c.fill((left - grow(left, -rim)) | (right - grow(right, -rim)), frame);
  c.fill(polyline(quadCurve({kEyeL.x + 0.12f, 1.06f}, {kMid, 1.02f}, {kEyeR.x - 0.12f, 1.06f}, 8),
                  0.014f),
         frame);
  for (float side : {-1.0f, 1.0f})
    c.fill(polyline({{kMid + side * 0.33f, 1.05f}, {kMid + side * 0.41f, 1.03f}}, 0.014f), frame);
  // A glint on each lens.
  for (V2 e : {kEyeL, kEyeR})
    c.fill(ellipse(e + V2{-0.05f, -0.04f}, 0.03f, 0.015f), withAlpha(kWhite, 0.7f), 0.01f);
}

void paintBlush(Canvas& c, const Look& look) {
  const Rgba rose = look.color.value_or(hex(0xf28a9a));
  for (float side : {-1.0f, 1.0f}) {
    V2 cheek{kMid + side * 0.25f, 1.3f};
    c.fill(ellipse(cheek, 0.11f, 0.065f) & face(), withAlpha(rose, 0.5f), 0.06f);
    if (look.style == 2 || look.style == 4)  // a touch of shimmer on the cheekbones
      for (V2 p : {cheek + V2{side * 0.03f, -0.02f}, cheek + V2{-side * 0.04f, 0.01f}})
        c.fill(star(p, 0.014f, 0.004f, 4), withAlpha(kWhite, 0.85f));
  }
  paintLips(c, mix(kSkin, rose, look.style >= 3 ? 0.6f : 0.4f), look.style >= 3);
}

}  // namespace bride::art::figure
