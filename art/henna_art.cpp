// Hands, henna and what it is mixed from, drawn as signed-distance shapes in
// the sprite's own box (y down, as every painter shape).
#include "art/henna_art.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace bride::art {
namespace {

// Paints the mehndi pieces as stacks of filled shapes, mostly from the back forwards, so later
// fills cover earlier ones. findHennaPainter turns a shape name into a painter, which then draws
// one SpriteSpec on the canvas it is given. Positions are fractions of the spec's width and
// height, while line widths follow the shorter side and so keep their weight in a stretched box.
// The painters keep no state and use no random source: paintSpriteRows may run one again for each
// band of rows, and the bands must join.
constexpr float kPi = 3.14159265f;

const Rgba kHenna = hexColor(0x7a2e0e);
const Rgba kSkin = hexColor(0xe8b48f);
const Rgba kClay = hexColor(0xc0673a);

Paint shaded(Rgba base, float y0, float y1, float light = 0.25f, float dark = 0.18f) {
  return verticalGradient({lighten(base, light), base, darken(base, dark)}, y0, y1);
}

// Cuts a copy shrunk by width out of the shape, so the line lies inside the edge and never widens
// the silhouette. Where the shape is thinner than twice the width, that copy vanishes and the part
// fills solid.
void outline(Canvas& c, const Shape& s, Rgba color, float width) {
  c.fill(s - grow(s, -width), color);
}

// Because y runs down, growing angles turn clockwise on screen: half pi points down and 1.5 pi
// points straight up.
V2 polar(V2 at, float r, float a) {
  return {at.x + std::cos(a) * r, at.y + std::sin(a) * r};
}

// An open right hand, palm up, fingers together, the wrist at the bottom.
void hand(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  // A skin tone wins over the plain colour, and kSkin serves when neither is set.
  const Rgba skin = s.skin.value_or(s.color.value_or(kSkin));
  const float fw = w * 0.085f;  // a finger's half width
  Shape palm = rect({w * 0.2f, h * 0.4f, w * 0.8f, h * 0.82f}, w * 0.2f);
  Shape wrist = rect({w * 0.3f, h * 0.72f, w * 0.7f, h * 1.0f}, w * 0.08f);
  Shape fingers = capsule({w * 0.29f, h * 0.45f}, {w * 0.27f, h * 0.16f}, fw, fw * 0.9f) |
                  capsule({w * 0.45f, h * 0.42f}, {w * 0.45f, h * 0.05f}, fw, fw * 0.9f) |
                  capsule({w * 0.61f, h * 0.42f}, {w * 0.63f, h * 0.08f}, fw, fw * 0.9f) |
                  capsule({w * 0.75f, h * 0.47f}, {w * 0.8f, h * 0.22f}, fw * 0.9f, fw * 0.8f);
  Shape thumb = capsule({w * 0.28f, h * 0.68f}, {w * 0.12f, h * 0.47f}, fw * 1.1f, fw * 0.9f);
  // The fingers are united with hard edges, so they stay distinct, then blended into the palm with
  // a small fillet; the thumb gets a slightly wider one. Filling and outlining this one joined
  // shape keeps seams from showing between the parts.
  Shape whole = blend(blend(palm | wrist, fingers, m * 0.04f), thumb, m * 0.05f);
  c.fill(whole, shaded(skin, 0, h, 0.12f, 0.1f));
  // Creases of the palm and the finger joints.
  const Rgba crease = withAlpha(darken(skin, 0.35f), 0.5f);
  c.fill(polyline(quadCurve({w * 0.24f, h * 0.56f}, {w * 0.5f, h * 0.5f}, {w * 0.78f, h * 0.56f}),
                  m * 0.008f),
         crease);
  c.fill(polyline(quadCurve({w * 0.32f, h * 0.76f}, {w * 0.42f, h * 0.6f}, {w * 0.36f, h * 0.5f}),
                  m * 0.008f),
         crease);
  for (V2 f : {V2{0.27f, 0.3f}, V2{0.45f, 0.26f}, V2{0.63f, 0.27f}, V2{0.79f, 0.35f}})
    c.fill(polyline({{w * (f.x - 0.05f), h * f.y}, {w * (f.x + 0.05f), h * f.y}}, m * 0.006f),
           crease);
  outline(c, whole, darken(skin, 0.3f), std::max(m * 0.012f, c.pixel()));
}

// A henna pattern, to be stamped on the hand: 1 a mandala, 2 a paisley, 3 a
// flowering vine, 4 a peacock's fan.
void henna(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  const Rgba ink = s.color.value_or(kHenna);
  const float line = std::max(m * 0.025f, c.pixel());
  const V2 mid{w / 2, h / 2};
  // Styles count from 1 and wrap: 1 gives case 0, 4 falls to the default, and 5 is the mandala
  // again.
  switch ((s.style - 1) % 4) {
    case 0: {  // mandala: petals around a dotted ring
      for (int i = 0; i < 8; ++i) {
        const float a = kPi * 2 * static_cast<float>(i) / 8;
        Shape petal =
            capsule(polar(mid, m * 0.16f, a), polar(mid, m * 0.42f, a), m * 0.035f, m * 0.085f);
        outline(c, petal, ink, line);
        // The extra pi / 8 is half the 45 degree step between petals and sets each dot in a gap.
        // Its centre at 0.47 plus its radius of 0.03 just reaches half the shorter side.
        c.fill(circle(polar(mid, m * 0.47f, a + kPi / 8), m * 0.03f), ink);
      }
      outline(c, circle(mid, m * 0.14f), ink, line);
      c.fill(circle(mid, m * 0.05f), ink);
      break;
    }
    case 1: {  // paisley: a teardrop with a curl inside
      Shape drop = blend(
          circle({w * 0.45f, h * 0.62f}, m * 0.3f),
          capsule({w * 0.45f, h * 0.55f}, {w * 0.78f, h * 0.12f}, m * 0.2f, m * 0.02f), m * 0.1f);
      outline(c, drop, ink, line);
      outline(c, grow(drop, -m * 0.08f), ink, line * 0.7f);
      c.fill(polyline(arcPoints({w * 0.45f, h * 0.62f}, m * 0.12f, m * 0.12f, 0, kPi * 1.6f),
                      line * 0.6f),
             ink);
      // The angles run from 0.3 pi to 1.26 pi, from the lower right round the bottom to the upper
      // left, so the dots follow the round body and leave the tail's side free.
      for (int i = 0; i < 9; ++i)
        c.fill(
            circle(polar({w * 0.45f, h * 0.62f}, m * 0.4f, kPi * (0.3f + 0.12f * i)), m * 0.022f),
            ink);
      break;
    }
    case 2: {  // vine: a curving stem with leaves and two flowers
      auto stem = cubicCurve({w * 0.1f, h * 0.9f}, {w * 0.2f, h * 0.3f}, {w * 0.8f, h * 0.7f},
                             {w * 0.9f, h * 0.1f});
      c.fill(polyline(stem, line * 0.8f), ink);
      // Leaves keep at least three points away from the stem's ends, leaving room for the flowers.
      // Stepping by three flips i between odd and even, so the sides alternate: 3 goes right, 6
      // left. Adding to i, not subtracting from the unsigned size, keeps a short curve from
      // wrapping round.
      for (std::size_t i = 3; i + 3 < stem.size(); i += 3) {
        const V2 p = stem[i];
        const float side = i % 2 ? 1.f : -1.f;
        outline(c, capsule(p, p + V2{m * 0.12f * side, -m * 0.08f}, m * 0.012f, m * 0.045f), ink,
                line * 0.7f);
      }
      for (V2 f : {stem.front(), stem.back()}) {
        for (int i = 0; i < 5; ++i)
          outline(c, circle(polar(f, m * 0.07f, kPi * 2 * i / 5), m * 0.05f), ink, line * 0.7f);
        c.fill(circle(f, m * 0.03f), ink);
      }
      break;
    }
    default: {  // peacock's fan: feathers over a small body
      const V2 base{w * 0.5f, h * 0.78f};
      for (int i = 0; i < 7; ++i) {
        // Seven angles spread evenly from 1.15 pi to 1.85 pi; the middle one, i = 3, is 1.5 pi,
        // straight up.
        const float a = kPi * (1.15f + 0.7f * static_cast<float>(i) / 6);
        const V2 tip = polar(base, m * 0.58f, a);
        c.fill(polyline({base, tip}, line * 0.5f), ink);
        outline(c, ellipse(tip, m * 0.07f, m * 0.07f), ink, line * 0.7f);
        c.fill(circle(tip, m * 0.025f), ink);
      }
      c.fill(ellipse(base, m * 0.1f, m * 0.07f), ink);
      c.fill(capsule(base, {w * 0.56f, h * 0.52f}, m * 0.03f, m * 0.02f), ink);
      break;
    }
  }
}

// A clay bowl seen from a little above; its hollow is left dark for the paste.
void bowl(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  const Rgba clay = s.color.value_or(kClay);
  c.fill(ellipse({w * 0.5f, h * 0.93f}, w * 0.36f, h * 0.05f), withAlpha(hexColor(0x3a1a10), 0.3f),
         m * 0.03f);
  // The cut at 0.38 of the height leaves a flat top, which the rim's ellipse, centred on that same
  // height and slightly wider, then hides. Move the two together.
  Shape body =
      ellipse({w * 0.5f, h * 0.42f}, w * 0.47f, h * 0.48f) & rect({0, h * 0.38f, w, h * 0.92f});
  c.fill(body, shaded(clay, h * 0.38f, h * 0.9f, 0.2f, 0.3f));
  c.fill(body & rect({0, h * 0.6f, w, h * 0.64f}),
         withAlpha(s.trim.value_or(hexColor(0xf2c650)), 0.9f));
  Shape rim = ellipse({w * 0.5f, h * 0.38f}, w * 0.48f, h * 0.16f);
  c.fill(rim, lighten(clay, 0.2f));
  c.fill(grow(rim, -m * 0.05f), darken(clay, 0.45f));
}

// The paste in the bowl: 1 dry leaf powder, 2 wet and lumpy, 3 smooth and glossy.
void paste(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  const int stage = (s.style - 1) % 3;
  const Rgba kStage[3] = {hexColor(0x8d9a45), hexColor(0x6e6a2a), hexColor(0x5c3515)};
  const Rgba base = s.color.value_or(kStage[stage]);
  Shape top = ellipse({w / 2, h / 2}, w * 0.47f, h * 0.45f);
  c.fill(top, shaded(base, 0, h, 0.18f, 0.15f));
  if (stage == 0) {
    for (int i = 0; i < 24; ++i) {
      // Turning by 2.4 radians, close to the golden angle, while the radius cycles scatters the
      // grains the same way on each run. The radius stays from 0.1 to below 0.43 of the box,
      // keeping the centres inside the surface; i = 3 gives 0.1 + 0.33 * 0.11, about 0.136.
      const float a = static_cast<float>(i) * 2.4f, r = 0.1f + 0.33f * std::fmod(i * 0.37f, 1.f);
      c.fill(circle({w / 2 + std::cos(a) * w * r, h / 2 + std::sin(a) * h * r}, m * 0.035f),
             lighten(base, 0.3f));
    }
  } else if (stage == 1) {
    for (V2 p : {V2{0.3f, 0.45f}, V2{0.6f, 0.38f}, V2{0.5f, 0.62f}, V2{0.72f, 0.58f}})
      c.fill(ellipse({w * p.x, h * p.y}, w * 0.09f, h * 0.08f), lighten(base, 0.18f), m * 0.04f);
  } else {
    c.fill(polyline(arcPoints({w / 2, h / 2}, w * 0.28f, h * 0.22f, 0, kPi * 1.7f), m * 0.03f),
           darken(base, 0.3f));
    c.fill(ellipse({w * 0.38f, h * 0.35f}, w * 0.14f, h * 0.07f), withAlpha(kWhite, 0.35f),
           m * 0.05f);
  }
}

// The henna cone: a rolled cone, tip down to the left, its top folded shut.
void cone(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  const Rgba wrap = s.color.value_or(hexColor(0xf1e3c6));
  Shape body = polygon({{w * 0.08f, h * 0.95f}, {w * 0.5f, h * 0.08f}, {w * 0.95f, h * 0.35f}});
  body = blend(body, circle({w * 0.72f, h * 0.22f}, m * 0.22f), m * 0.08f);
  c.fill(body, shaded(wrap, 0, h, 0.1f, 0.2f));
  // The pleats fan out from the tip to (0.6, 0.18), (0.75, 0.26) and (0.9, 0.34); cutting them
  // with the body keeps the strokes from passing its edge.
  for (int i = 1; i < 4; ++i)
    c.fill(
        body & polyline({{w * 0.08f, h * 0.95f}, {w * (0.45f + 0.15f * i), h * (0.1f + 0.08f * i)}},
                        m * 0.01f),
        withAlpha(darken(wrap, 0.3f), 0.6f));
  // This spot isn't clipped to the body, so it shows as a bead around the narrow point.
  c.fill(circle({w * 0.1f, h * 0.92f}, m * 0.045f), s.patternColor.value_or(kHenna));
  outline(c, body, darken(wrap, 0.35f), std::max(m * 0.02f, c.pixel()));
}

// Fresh henna leaves on a little heap of their powder.
void leaves(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  const Rgba green = s.color.value_or(hexColor(0x5f8f3a));
  c.fill(ellipse({w * 0.5f, h * 0.8f}, w * 0.42f, h * 0.16f), hexColor(0x8d9a45));
  for (int i = 0; i < 5; ++i) {
    const float a = kPi * (1.1f + 0.2f * static_cast<float>(i));
    const V2 from{w * 0.5f, h * 0.75f};
    const V2 to = polar(from, m * 0.6f, a);
    // Two tapering capsules share the radius 0.12 at the midpoint, so the leaf is widest halfway
    // and has no step there.
    Shape leaf = capsule(from, lerp(from, to, 0.5f), m * 0.03f, m * 0.12f) |
                 capsule(lerp(from, to, 0.5f), to, m * 0.12f, m * 0.015f);
    c.fill(leaf, i % 2 ? green : darken(green, 0.15f));
    c.fill(polyline({from, to}, m * 0.012f), darken(green, 0.35f));
  }
}

// A lemon, whole, with a cut half beside it.
void lemon(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  const Rgba peel = s.color.value_or(hexColor(0xf5d33b));
  Shape whole = ellipse({w * 0.38f, h * 0.5f}, w * 0.32f, h * 0.3f) |
                circle({w * 0.06f, h * 0.5f}, m * 0.05f) | circle({w * 0.7f, h * 0.5f}, m * 0.05f);
  c.fill(whole, shaded(peel, h * 0.2f, h * 0.8f));
  c.fill(ellipse({w * 0.3f, h * 0.38f}, w * 0.1f, h * 0.05f), withAlpha(kWhite, 0.5f), m * 0.04f);
  const V2 half{w * 0.75f, h * 0.62f};
  c.fill(circle(half, m * 0.24f), peel);
  c.fill(circle(half, m * 0.2f), hexColor(0xfff3a0));
  // The spokes stop at 0.19 so that, with their thickness, they stay within the flesh's radius of
  // 0.2.
  for (int i = 0; i < 8; ++i)
    c.fill(polyline({half, polar(half, m * 0.19f, kPi * i / 4)}, m * 0.01f), lighten(peel, 0.6f));
}

// A small bottle of oil with a drop at its lip.
void oil(Canvas& c, const SpriteSpec& s, Notes&) {
  const float w = s.w, h = s.h, m = std::min(w, h);
  const Rgba glass = s.color.value_or(hexColor(0x9fd3c7));
  Shape bottle = rect({w * 0.25f, h * 0.35f, w * 0.75f, h * 0.95f}, m * 0.12f) |
                 rect({w * 0.4f, h * 0.15f, w * 0.6f, h * 0.4f}, m * 0.03f);
  c.fill(bottle, withAlpha(glass, 0.85f));
  // The oil goes over the tinted glass, a little inside its walls and up to 0.55 of the height, so
  // glass still shows around and above it.
  c.fill(rect({w * 0.27f, h * 0.55f, w * 0.73f, h * 0.93f}, m * 0.1f), hexColor(0xe2b33c));
  c.fill(rect({w * 0.37f, h * 0.06f, w * 0.63f, h * 0.17f}, m * 0.03f), hexColor(0x8a5a2b));
  c.fill(rect({w * 0.32f, h * 0.42f, w * 0.38f, h * 0.85f}, m * 0.03f), withAlpha(kWhite, 0.45f));
  outline(c, bottle, darken(glass, 0.4f), std::max(m * 0.02f, c.pixel()));
}

}  // namespace

// The table is built on the first call and kept. Names must match exactly, and an unknown one
// gives null, so the result has to be tested before it is called.
ShapePainter findHennaPainter(const std::string& shape) {
  static const std::map<std::string, ShapePainter> kPainters = {
      {"hand", hand}, {"henna", henna},   {"bowl", bowl},   {"paste", paste},
      {"cone", cone}, {"leaves", leaves}, {"lemon", lemon}, {"oil", oil}};
  auto it = kPainters.find(shape);
  return it == kPainters.end() ? nullptr : it->second;
}

}  // namespace bride::art
