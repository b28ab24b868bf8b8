// The plain shapes a sprite can be (plates, buttons, panels, cards, bars,
// hearts, stars, gems, digits, avatars), each painted from its descriptor
// with its pattern, trim and label.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "art/henna_art.h"
#include "art/reward_art.h"
#include "art/sprite_descriptor.h"
#include "art/text.h"

namespace bride::art {

namespace {

const Rgba kInk = hexColor(0x4a2238);  // labels on light sprites
const Rgba kGoldTrim = hexColor(0xf2c650);

// An explicit labelColor wins. Otherwise dark ink goes on anything brighter than 0.62 and white on
// the rest, so `under` has to be the colour that really lies beneath the text.
Rgba labelColorOn(const SpriteSpec& s, Rgba under) {
  return s.labelColor.value_or(luminance(under) > 0.62f ? kInk : kWhite);
}

// `cap` is the height of a capital as a share of the area's height: 0.4 in an area 100 pixels high
// asks for 40 pixels, which drawLabel reduces if the widest line does not fit. A failure to draw
// becomes a note and the rest of the sprite stands.
void label(Canvas& c, const SpriteSpec& s, Box area, Rgba under, Notes& notes, float cap = 0.4f,
           bool shadow = false) {
  if (s.label.empty()) return;
  LabelLook look;
  look.color = labelColorOn(s, under);
  look.capHeight = cap;
  // Light lettering gets a shadow even when the caller did not ask, to keep it readable on pale or
  // patterned ground.
  look.shadow = shadow || luminance(look.color) > 0.6f;
  std::string error;
  if (!drawLabel(c, s.label, area, look, &error)) notes.add(error);
}

// A sixth of the shorter side, held between 0.06 and 0.5 world units: a 1 x 1 sprite gets about
// 0.17, a side of 0.3 is raised from 0.05 to 0.06, and a side of 6 is cut from 1 to 0.5.
float patternCell(const SpriteSpec& s) {
  return std::clamp(std::min(s.w, s.h) / 6, 0.06f, 0.5f);
}

// Without a patternColor the ink is derived from the base, lighter on dark colours and darker on
// light ones, so the pattern shows on either.
Paint surfacePaint(const Canvas& c, const SpriteSpec& s, Rgba base) {
  Rgba ink =
      s.patternColor.value_or(luminance(base) < 0.55f ? lighten(base, 0.45f) : darken(base, 0.25f));
  return patternPaint(base, ink, s.pattern, patternCell(s), c.pixel());
}

// The floor of 1.5 pixels keeps a trim visible on small paintings. For a 1 x 1 sprite with a share
// of 0.06 and pixels 0.05 units wide, the floor of 0.075 wins.
float borderWidth(const Canvas& c, const SpriteSpec& s, float share) {
  return std::max(std::min(s.w, s.h) * share, 1.5f * c.pixel());
}

// Surface, trim and label go on in that order, so the text lies above the border. The label is
// fitted to the whole sprite's box, not to the shape's outline.
void fillFlat(Canvas& c, const SpriteSpec& s, const Shape& shape, Rgba fallback, Notes& notes) {
  Rgba base = s.color.value_or(fallback);
  c.fill(shape, surfacePaint(c, s, base));
  if (s.trim) border(c, shape, *s.trim, borderWidth(c, s, 0.06f));
  label(c, s, {0, 0, s.w, s.h}, base, notes, 0.36f);
}

// The highlight is intersected with `shape` so it cannot spill past the edge. In a 1 x 1 area it
// is centred at (0.38, 0.28), up and to the left.
void gloss(Canvas& c, const Shape& shape, Box area, float strength = 0.3f) {
  Shape shine =
      shape & ellipse({area.center().x - area.width() * 0.12f, area.y0 + area.height() * 0.28f},
                      area.width() * 0.3f, area.height() * 0.2f);
  c.fill(shine, withAlpha(kWhite, strength), std::min(area.width(), area.height()) * 0.12f);
}

const Rgba kDefault = hexColor(0xe0528a);

void paintRect(Canvas& c, const SpriteSpec& s, Notes& n) {
  fillFlat(c, s, rect({0, 0, s.w, s.h}), kDefault, n);
}

void paintRounded(Canvas& c, const SpriteSpec& s, Notes& n) {
  // Without a radius the corners take a fifth of the shorter side, 0.2 on a 2 x 1 sprite.
  float r = s.radius.value_or(std::min(s.w, s.h) * 0.2f);
  fillFlat(c, s, rect({0, 0, s.w, s.h}, r), kDefault, n);
}

void paintCircle(Canvas& c, const SpriteSpec& s, Notes& n) {
  // The shorter side sets the radius, so a sprite that is not square keeps empty space around the
  // circle; paintEllipse fills the box instead.
  fillFlat(c, s, circle({s.w / 2, s.h / 2}, std::min(s.w, s.h) / 2), kDefault, n);
}

void paintEllipse(Canvas& c, const SpriteSpec& s, Notes& n) {
  fillFlat(c, s, ellipse({s.w / 2, s.h / 2}, s.w / 2, s.h / 2), kDefault, n);
}

void paintGradient(Canvas& c, const SpriteSpec& s, Notes& n) {
  std::vector<Rgba> stops = s.colors;
  // "colors" outranks "color", which only supplies the top stop when there is no list.
  if (stops.empty()) stops = {s.color.value_or(hexColor(0xfde2ec)), hexColor(0xf6b8cf)};
  Shape all = rect({0, 0, s.w, s.h});
  c.fill(all, verticalGradient(stops, 0, s.h));
  if (s.pattern != Pattern::Plain) {
    Rgba ink = s.patternColor.value_or(withAlpha(kWhite, 0.35f));
    // The pattern's own base is fully transparent here, so the gradient stays visible between the
    // marks. surfacePaint would lay a base colour over it.
    c.fill(all, patternPaint({0, 0, 0, 0}, ink, s.pattern, patternCell(s), c.pixel()));
  }
  if (s.trim) border(c, all, *s.trim, borderWidth(c, s, 0.03f));
  // One stop has to stand for the whole background when the text colour is chosen: index 1 of
  // three is the middle one, index 1 of two is the lower one.
  label(c, s, {0, 0, s.w, s.h}, stops[stops.size() / 2], n, 0.12f);
}

void paintHeart(Canvas& c, const SpriteSpec& s, Notes& n) {
  Box b{0, 0, s.w, s.h};
  Shape h = heart(b.grown(-std::min(s.w, s.h) * 0.02f));
  Rgba base = s.color.value_or(kDefault);
  c.fill(h, surfacePaint(c, s, base));
  c.fill(h, withAlpha(darken(base, 0.4f), 0.3f), 0, std::min(s.w, s.h) * 0.12f);
  if (s.trim) border(c, h, *s.trim, borderWidth(c, s, 0.06f));
  c.fill(ellipse({s.w * 0.32f, s.h * 0.3f}, s.w * 0.1f, s.h * 0.07f), withAlpha(kWhite, 0.55f),
         std::min(s.w, s.h) * 0.05f);
  // Box takes edges, not a width and height: this one runs from 0.1 to 0.75 of the height, so the
  // text centres at 0.425, above the heart's narrowing point.
  label(c, s, {0, s.h * 0.1f, s.w, s.h * 0.75f}, base, n, 0.35f);
}

void paintStar(Canvas& c, const SpriteSpec& s, Notes& n) {
  float r = std::min(s.w, s.h) / 2;
  // The 0.05 r growth adds to the 0.92 r points, so they reach 0.97 r from a centre set 0.06 r
  // below the middle.
  Shape st = grow(star({s.w / 2, s.h / 2 + r * 0.06f}, r * 0.92f, r * 0.42f, 5), r * 0.05f);
  Rgba base = s.color.value_or(hexColor(0xffc83d));
  c.fill(st, verticalGradient({lighten(base, 0.35f), base, darken(base, 0.12f)}, 0, s.h));
  c.fill(st, surfacePaint(c, s, base));
  c.fill(st, withAlpha(darken(base, 0.45f), 0.35f), 0, r * 0.1f);
  if (s.trim) border(c, st, *s.trim, borderWidth(c, s, 0.05f));
  gloss(c, st, {0, 0, s.w, s.h}, 0.35f);
  label(c, s, {0, s.h * 0.1f, s.w, s.h * 0.95f}, base, n, 0.3f);
}

// Eight triangles tile the stone, five above the line at 0.38 h and three running down to the tip.
// They share corner points, so moving one moves each facet that meets there and opens no gap.
void paintDiamond(Canvas& c, const SpriteSpec& s, Notes& n) {
  float w = s.w, h = s.h;
  Rgba base = s.color.value_or(hexColor(0x5ec8f0));
  V2 tl{w * 0.28f, h * 0.12f}, tr{w * 0.72f, h * 0.12f}, gl{w * 0.04f, h * 0.38f},
      gr{w * 0.96f, h * 0.38f}, tip{w * 0.5f, h * 0.94f};
  Shape whole = grow(polygon({tl, tr, gr, tip, gl}), std::min(w, h) * 0.02f);
  // The outline is grown a little but the facets are not, so this coat is what shows in the thin
  // margin around them.
  c.fill(whole, base);
  // The sign of `tone` picks the direction: 0.45 lightens and -0.22 darkens. The left facets get
  // higher tones than their partners on the right, as if lit from the left.
  auto facet = [&](std::vector<V2> pts, float tone) {
    Rgba color = tone > 0 ? lighten(base, tone) : darken(base, -tone);
    c.fill(polygon(std::move(pts)) & whole, color);
  };
  V2 tm{w * 0.5f, h * 0.12f}, cl{w * 0.36f, h * 0.38f}, cr{w * 0.64f, h * 0.38f};
  facet({tl, tm, cl}, 0.45f);
  facet({tm, tr, cr}, 0.25f);
  facet({tm, cr, cl}, 0.6f);
  facet({tl, cl, gl}, 0.15f);
  facet({tr, gr, cr}, -0.1f);
  facet({gl, cl, tip}, 0.05f);
  facet({cl, cr, tip}, 0.3f);
  facet({cr, gr, tip}, -0.22f);
  c.fill(whole, withAlpha(darken(base, 0.5f), 0.6f), 0,
         std::max(std::min(w, h) * 0.03f, c.pixel()));
  if (s.trim) border(c, whole, *s.trim, borderWidth(c, s, 0.04f));
  c.fill(star({w * 0.34f, h * 0.24f}, std::min(w, h) * 0.09f, std::min(w, h) * 0.02f, 4),
         withAlpha(kWhite, 0.9f));
  label(c, s, {0, h * 0.3f, w, h * 0.6f}, base, n, 0.3f);
}

void paintEmblem(Canvas& c, const SpriteSpec& s, Notes& n) {
  float m = std::min(s.w, s.h);
  Box b = Box{0, 0, s.w, s.h}.grown(-m * 0.05f);
  // The bottom edge is raised to leave room for the shadow. On a 1 x 1 sprite the badge ends at
  // 0.91 and its shadow, moved down by 0.05, at 0.96.
  b.y1 -= m * 0.04f;
  float r = s.radius.value_or(m * 0.3f);
  Shape badge = rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  Rgba rim = s.trim.value_or(kGoldTrim);
  c.fill(moved(badge, {0, m * 0.05f}), withAlpha(hexColor(0x5a2040), 0.3f), m * 0.06f);
  c.fill(badge, rim);
  c.fill(badge, withAlpha(darken(rim, 0.4f), 0.6f), 0, m * 0.02f);
  // The badge was first filled with the rim colour; this smaller copy covers all but a band 0.07 m
  // wide.
  Shape inner = grow(badge, -m * 0.07f);
  c.fill(inner, verticalGradient({lighten(base, 0.25f), base, darken(base, 0.12f)}, b.y0, b.y1));
  // The test matters: for a plain pattern surfacePaint would put a flat coat over the gradient
  // just painted.
  if (s.pattern != Pattern::Plain) c.fill(inner, surfacePaint(c, s, base));
  // Taking a shrunken copy away from the shape leaves a ring, here a thin light line along the
  // inner edge.
  c.fill(inner - grow(inner, -m * 0.02f), withAlpha(kWhite, 0.45f));
  gloss(c, inner, b, 0.25f);
  Box text = b.grown(-m * 0.12f);
  label(c, s, text, base, n, 0.34f, true);
}

void paintButton(Canvas& c, const SpriteSpec& s, Notes& n) {
  float m = std::min(s.w, s.h);
  // The larger margin below holds the button's thickness and shadow. With m = 1 the body ends at
  // 0.84, the dark copy under it at 0.90 and the shadow at 0.94.
  Box b{m * 0.04f, m * 0.04f, s.w - m * 0.04f, s.h - m * 0.16f};
  float r = s.radius.value_or(b.height() / 2);
  Shape body = rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  c.fill(moved(body, {0, m * 0.1f}), withAlpha(hexColor(0x5a2040), 0.3f), m * 0.08f);
  // Painted before the body, so only the strip hanging out below it stays visible and reads as the
  // button's side.
  c.fill(moved(body, {0, m * 0.06f}), darken(base, 0.3f));
  c.fill(body, verticalGradient({lighten(base, 0.3f), base, darken(base, 0.08f)}, b.y0, b.y1));
  if (s.pattern != Pattern::Plain) c.fill(body, surfacePaint(c, s, base));
  if (s.trim) border(c, body, *s.trim, borderWidth(c, s, 0.06f));
  // Inset by half the corner radius at both ends and cut by the body, which keeps the shine off
  // the rounded corners.
  Shape shine = body & rect({b.x0 + r * 0.5f, b.y0 + b.height() * 0.08f, b.x1 - r * 0.5f,
                             b.y0 + b.height() * 0.45f},
                            b.height() * 0.2f);
  c.fill(shine, withAlpha(kWhite, 0.28f), m * 0.04f);
  label(c, s, b.grown(-m * 0.08f), base, n, 0.42f, true);
}

void paintPanel(Canvas& c, const SpriteSpec& s, Notes& n) {
  float m = std::min(s.w, s.h);
  Box b{m * 0.03f, m * 0.03f, s.w - m * 0.03f, s.h - m * 0.06f};
  float r = s.radius.value_or(m * 0.12f);
  Shape card = rect(b, r);
  Rgba base = s.color.value_or(hexColor(0xfff6fa));
  c.fill(moved(card, {0, m * 0.03f}), withAlpha(hexColor(0x5a2040), 0.22f), m * 0.04f);
  c.fill(card, surfacePaint(c, s, base));
  c.fill(card, withAlpha(kWhite, 0.5f), 0, m * 0.12f);
  // A panel has a border even without "trim", in a darker shade of its own colour, so a pale one
  // still stands out from a pale background.
  border(c, card, s.trim.value_or(darken(base, 0.18f)), borderWidth(c, s, 0.03f));
  label(c, s, b.grown(-m * 0.08f), base, n, 0.28f);
}

void paintCard(Canvas& c, const SpriteSpec& s, Notes& n) {
  float m = std::min(s.w, s.h);
  Box b{m * 0.04f, m * 0.04f, s.w - m * 0.04f, s.h - m * 0.08f};
  float r = s.radius.value_or(m * 0.1f);
  Shape card = rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  // The descriptor's colour goes to the header at full strength, and the body is a very light tint
  // of it. The label sits in the header, which is why its contrast is judged against `base`.
  Rgba body = lighten(base, 0.88f);
  c.fill(moved(card, {0, m * 0.04f}), withAlpha(hexColor(0x5a2040), 0.25f), m * 0.05f);
  c.fill(card, surfacePaint(c, s, body));
  Box headBox{b.x0, b.y0, b.x1, b.y0 + b.height() * 0.26f};
  // Cutting the strip with the card keeps the card's rounded upper corners.
  Shape header = card & rect(headBox);
  c.fill(header, verticalGradient({lighten(base, 0.2f), base}, headBox.y0, headBox.y1));
  // This dividing line straddles the header's lower edge, half of its 0.03 m on each side, so it
  // has to follow the header fill.
  c.fill(rect({b.x0, headBox.y1 - m * 0.015f, b.x1, headBox.y1 + m * 0.015f}) & card,
         withAlpha(darken(base, 0.3f), 0.5f));
  border(c, card, s.trim.value_or(base), borderWidth(c, s, 0.035f));
  label(c, s, headBox.grown(-m * 0.04f), base, n, 0.55f, true);
}

void paintBar(Canvas& c, const SpriteSpec& s, Notes& n) {
  Box b{0, 0, s.w, s.h};
  float r = s.radius.value_or(s.h / 2);
  Shape track = rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  Rgba back = mix(base, kWhite, 0.72f);
  c.fill(track, back);
  c.fill(track, withAlpha(darken(back, 0.3f), 0.5f), 0, s.h * 0.18f);
  if (s.value > 0) {
    Shape fill = track & rect({0, 0, s.w * s.value, s.h});
    // The rounded piece is never narrower than two radii, so its corners keep their shape; `fill`
    // then cuts it to the true length. On a 4 x 1 bar at value 0.1 it is 1 wide but only the first
    // 0.4 shows.
    Shape rounded = fill & rect({0, 0, std::max(s.w * s.value, 2 * r), s.h}, r);
    c.fill(rounded, verticalGradient({lighten(base, 0.3f), base, darken(base, 0.12f)}, 0, s.h));
    if (s.pattern != Pattern::Plain) c.fill(rounded, surfacePaint(c, s, base));
    c.fill(rounded & rect({0, s.h * 0.15f, s.w, s.h * 0.42f}, s.h * 0.12f), withAlpha(kWhite, 0.3f),
           s.h * 0.06f);
  }
  if (s.trim) border(c, track, *s.trim, borderWidth(c, s, 0.12f));
  // The label is centred, so past one half the filled part lies under its middle and decides the
  // text colour; before that the track does.
  label(c, s, b, s.value > 0.5f ? base : back, n, 0.5f);
}

// The letters are the whole sprite: "color" paints them and "trim" their outline. A missing label
// is noted and a 0 drawn, so something still shows. drawLabel is called directly because label()
// has no way to ask for an outline.
void paintDigit(Canvas& c, const SpriteSpec& s, Notes& n) {
  if (s.label.empty()) n.add("a digit or score needs a \"label\"");
  const std::string text = s.label.empty() ? std::string(1, '0') : s.label;
  LabelLook look;
  look.color = s.color.value_or(hexColor(0xffc83d));
  look.capHeight = 0.72f;
  look.shadow = true;
  look.outline = 0.09f;
  look.outlineColor = s.trim.value_or(hexColor(0x7a2a4a));
  std::string error;
  // drawLabel fits the letters to the width without counting the outline, so the side margins
  // leave it some room.
  Box area{s.w * 0.04f, 0, s.w * 0.96f, s.h * 0.96f};
  if (!drawLabel(c, text, area, look, &error)) n.add(error);
}

void paintAvatarShape(Canvas& c, const SpriteSpec& s, Notes& n) {
  float d = std::min(s.w, s.h);
  // The portrait takes the largest centred square: on a 2 x 1 sprite it spans x from 0.5 to 1.5.
  Box disc{(s.w - d) / 2, (s.h - d) / 2, (s.w + d) / 2, (s.h + d) / 2};
  Look look;
  look.color = s.color;
  look.skin = s.skin;
  look.hair = s.hair;
  look.trim = s.trim;
  look.pattern = s.pattern;
  look.patternColor = s.patternColor;
  look.style = s.style;
  paintAvatar(c, disc, look);
  if (s.label.empty()) return;
  // a name tag across the bottom of the portrait
  Box tag{disc.x0 + d * 0.1f, disc.y0 + d * 0.72f, disc.x1 - d * 0.1f, disc.y0 + d * 0.94f};
  // "trim" colours the tag as well as going into the look, and the name's contrast is judged
  // against the tag, not the portrait.
  Rgba tagColor = s.trim.value_or(hexColor(0xe0528a));
  c.fill(rect(tag, tag.height() / 2), tagColor);
  c.fill(rect(tag, tag.height() / 2), withAlpha(darken(tagColor, 0.4f), 0.5f), 0,
         std::max(d * 0.015f, c.pixel()));
  label(c, s, tag.grown(-d * 0.02f), tagColor, n, 0.55f);
}

// "digit" and "score" share one painter. A painter added above is reached only through its name
// here.
const std::map<std::string, ShapePainter> kPainters = {
    {"rect", paintRect},         {"rounded", paintRounded},   {"circle", paintCircle},
    {"ellipse", paintEllipse},   {"gradient", paintGradient}, {"heart", paintHeart},
    {"star", paintStar},         {"diamond", paintDiamond},   {"emblem", paintEmblem},
    {"button", paintButton},     {"panel", paintPanel},       {"card", paintCard},
    {"bar", paintBar},           {"digit", paintDigit},       {"score", paintDigit},
    {"avatar", paintAvatarShape}};

}  // namespace

// The band is the shape less a copy shrunk by `width`, so it never enlarges the sprite. Once
// `width` is more than the shape is deep, nothing is left to take away and the whole shape is
// filled.
void border(Canvas& c, const Shape& shape, Rgba color, float width) {
  c.fill(shape - grow(shape, -width), color);
}

// The names above are tried first, then the reward painters, then the henna ones, so a name used
// twice goes to the earlier table. Null comes back only when the last lookup gives null.
ShapePainter findShapePainter(const std::string& shape) {
  auto it = kPainters.find(shape);
  if (it != kPainters.end()) return it->second;
  if (ShapePainter p = findRewardPainter(shape)) return p;
  return findHennaPainter(shape);
}

}  // namespace bride::art
