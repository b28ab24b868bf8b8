// Treasure, keys and the stage curtain, drawn as signed-distance shapes in the
// sprite's own box (y down, as every painter shape).
#include "art/reward_art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "art/text.h"

namespace bride::art {
namespace {

// Draws the reward pieces by layering filled shapes from back to front, so the order of the fills
// decides what hides what. findRewardPainter picks a painter by name, and the painter reads its
// size, style and colours from the SpriteSpec, with built-in colours for those left unset.
// Shading, outlines, highlights, coins and gems come from small helpers that the painters share,
// so a change in one shows in several sprites. Nothing is remembered between calls, and the ribbon
// alone writes text and can add to the notes.
constexpr float kPi = 3.14159265f;

Rgba hex(std::uint32_t rgb, float a = 1) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f, a};
}

const Rgba kGold = hex(0xf2c650);
const Rgba kInk = hex(0x4a2238);

Paint shaded(Rgba base, float y0, float y1, float light = 0.3f, float dark = 0.15f) {
  return verticalGradient({lighten(base, light), base, darken(base, dark)}, y0, y1);
}

void outline(Canvas& c, const Shape& s, Rgba color, float width) {
  c.fill(s - grow(s, -width), color);
}

// The highlight is cut by the given shape, so it can't spill over an edge or into a hole, and its
// softness follows the smaller radius.
void shine(Canvas& c, const Shape& within, V2 at, float rx, float ry, float alpha) {
  c.fill(within & ellipse(at, rx, ry), withAlpha(kWhite, alpha), std::min(rx, ry) * 0.6f);
}

// Without a label colour of its own, the text is dark on a background of luminance above 0.62 and
// white otherwise; light text also gets a shadow. An empty label is no error, while a failed draw
// is reported through notes.
void drawText(Canvas& c, const SpriteSpec& l, Box area, Rgba under, float cap, Notes& notes) {
  if (l.label.empty()) return;
  LabelLook look;
  look.color = l.labelColor.value_or(luminance(under) > 0.62f ? kInk : kWhite);
  look.capHeight = cap;
  look.shadow = luminance(look.color) > 0.6f;
  std::string error;
  if (!drawLabel(c, l.label, area, look, &error)) notes.add(error);
}

// A faceted gem, as the gem counter's icon is drawn.
void gem(Canvas& c, V2 mid, float w, float h, Rgba base) {
  V2 tl{mid.x - w * 0.22f, mid.y - h * 0.38f}, tr{mid.x + w * 0.22f, mid.y - h * 0.38f},
      gl{mid.x - w * 0.46f, mid.y - h * 0.12f}, gr{mid.x + w * 0.46f, mid.y - h * 0.12f},
      tip{mid.x, mid.y + h * 0.44f};
  // The corners must run round the outline in order, or the polygon would cross itself.
  Shape whole = polygon({tl, tr, gr, tip, gl});
  c.fill(whole, base);
  V2 cl{mid.x - w * 0.14f, mid.y - h * 0.12f}, cr{mid.x + w * 0.14f, mid.y - h * 0.12f},
      tm{mid.x, mid.y - h * 0.38f};
  // The facets lie over the base colour, light at the upper left and centre, dark on the right
  // flank; parts that no facet covers keep the base.
  c.fill(polygon({tl, tm, cl}) & whole, lighten(base, 0.45f));
  c.fill(polygon({tm, cr, cl}) & whole, lighten(base, 0.6f));
  c.fill(polygon({cr, gr, tip}) & whole, darken(base, 0.22f));
  c.fill(polygon({cl, cr, tip}) & whole, lighten(base, 0.25f));
  c.fill(whole, withAlpha(darken(base, 0.5f), 0.6f), 0, std::max(w * 0.04f, c.pixel()));
}

void coin(Canvas& c, V2 mid, float r) {
  Shape disc = ellipse(mid, r, r * 0.8f);
  c.fill(disc, shaded(kGold, mid.y - r, mid.y + r, 0.35f, 0.2f));
  outline(c, disc, darken(kGold, 0.35f), std::max(r * 0.12f, c.pixel()));
  c.fill(ellipse(mid, r * 0.5f, r * 0.38f), withAlpha(lighten(kGold, 0.5f), 0.7f));
}

// The chest's box: planks, gold straps and rim; `lidOpen` draws the lid
// thrown back and the treasure inside.
void chest(Canvas& c, const SpriteSpec& l, Notes& /*notes*/) {
  const float w = l.w, h = l.h, m = std::min(w, h);
  const Rgba wood = l.color.value_or(hex(0xb0662e));
  const Rgba metal = l.trim.value_or(kGold);
  // Style 2 and above is the open chest, anything lower the closed one. The open lid is painted
  // before the box because it stands behind it, the closed lid after.
  const bool open = l.style >= 2;
  const Rgba ink = darken(wood, 0.55f);

  c.fill(ellipse({w * 0.5f, h * 0.95f}, w * 0.44f, h * 0.045f), withAlpha(hex(0x3a1a10), 0.35f),
         m * 0.03f);
  const Box bodyBox{w * 0.07f, h * 0.48f, w * 0.93f, h * 0.94f};
  Shape body = rect(bodyBox, m * 0.05f);

  if (open) {
    // The lid thrown back behind the box, its inside dark.
    Shape lid = polygon({{w * 0.1f, h * 0.46f},
                         {w * 0.16f, h * 0.1f},
                         {w * 0.84f, h * 0.1f},
                         {w * 0.9f, h * 0.46f}});
    lid = grow(lid, m * 0.02f);
    c.fill(lid, shaded(wood, h * 0.1f, h * 0.46f, 0.15f, 0.25f));
    c.fill(grow(lid, -m * 0.05f), darken(wood, 0.5f));
    outline(c, lid, metal, m * 0.035f);
    // Light rising from the treasure.
    for (int i = 0; i < 7; ++i) {
      // The rays fan from 27 to 153 degrees, left to right, and subtracting the sine sends them
      // up. The middle one, i = 3, ends at 0.5 - 0.55 = -0.05 of the height, past the top edge.
      // The box painted next covers their roots.
      float a = kPi * (0.15f + 0.7f * static_cast<float>(i) / 6);
      V2 from{w * 0.5f, h * 0.5f};
      V2 to{w * 0.5f - std::cos(a) * w * 0.6f, h * 0.5f - std::sin(a) * h * 0.55f};
      c.fill(polyline({from, to}, m * 0.035f), withAlpha(hex(0xfff3b0), 0.35f), m * 0.04f);
    }
  }

  c.fill(body, shaded(wood, bodyBox.y0, bodyBox.y1));
  for (int i = 1; i < 3; ++i) {
    float y = bodyBox.y0 + bodyBox.height() * static_cast<float>(i) / 3;
    c.fill(body & rect({bodyBox.x0, y - m * 0.008f, bodyBox.x1, y + m * 0.008f}),
           withAlpha(ink, 0.45f));
  }

  if (open) {
    // Gems and coins heaped over the rim.
    const Rgba gems = l.patternColor.value_or(hex(0x5ec8f0));
    c.fill(ellipse({w * 0.5f, h * 0.49f}, w * 0.4f, h * 0.06f), darken(wood, 0.6f));
    const std::array<V2, 6> coins{{{0.3f, 0.45f},
                                   {0.44f, 0.41f},
                                   {0.58f, 0.43f},
                                   {0.7f, 0.46f},
                                   {0.38f, 0.48f},
                                   {0.62f, 0.49f}}};
    // Coins go down before the gems so that the gems lie on top; the rim painted later hides the
    // lower coins' undersides and seats the heap in the box.
    for (V2 p : coins) coin(c, {w * p.x, h * p.y}, m * 0.07f);
    gem(c, {w * 0.5f, h * 0.36f}, m * 0.26f, m * 0.24f, gems);
    gem(c, {w * 0.3f, h * 0.4f}, m * 0.17f, m * 0.16f, hex(0xf06292));
    gem(c, {w * 0.7f, h * 0.39f}, m * 0.18f, m * 0.17f, hex(0x81c784));
  } else {
    const Box lidBox{w * 0.06f, h * 0.16f, w * 0.94f, h * 0.52f};
    // Joining a square lower part to the rounded box leaves only the top corners round.
    Shape lid = rect(lidBox, m * 0.2f) | rect({lidBox.x0, h * 0.34f, lidBox.x1, lidBox.y1});
    c.fill(lid, shaded(wood, lidBox.y0, lidBox.y1, 0.4f, 0.1f));
    c.fill(lid & rect({lidBox.x0, h * 0.3f, lidBox.x1, h * 0.315f}), withAlpha(ink, 0.4f));
    shine(c, lid, {w * 0.38f, h * 0.25f}, w * 0.22f, h * 0.05f, 0.3f);
    // Straps over the lid.
    for (float x : {0.24f, 0.76f}) {
      // Cutting the strap with the lid makes it follow the rounded top. The straps on the box
      // below use the same two x positions, so change both to keep them in line.
      Shape strap = lid & rect({w * (x - 0.045f), lidBox.y0, w * (x + 0.045f), lidBox.y1});
      c.fill(strap, shaded(metal, lidBox.y0, lidBox.y1));
    }
    outline(c, lid, darken(metal, 0.25f), m * 0.03f);
  }

  // Straps down the box and the rim between box and lid.
  for (float x : {0.24f, 0.76f})
    c.fill(body & rect({w * (x - 0.045f), bodyBox.y0, w * (x + 0.045f), bodyBox.y1}),
           shaded(metal, bodyBox.y0, bodyBox.y1));
  // The rim spans 0.46 to 0.54 of the height and covers the overlap of box and closed lid, which
  // lies between 0.48 and 0.52.
  Shape rim = rect({w * 0.05f, h * 0.46f, w * 0.95f, h * 0.54f}, m * 0.02f);
  c.fill(rim, shaded(metal, h * 0.46f, h * 0.54f, 0.4f, 0.2f));
  outline(c, body, darken(metal, 0.25f), m * 0.03f);

  if (!open) {
    // The lock plate with its keyhole.
    Shape plate = rect({w * 0.41f, h * 0.47f, w * 0.59f, h * 0.7f}, m * 0.04f);
    // The plate follows the rim because it starts at 0.47 and has to lie over it.
    c.fill(plate, shaded(metal, h * 0.47f, h * 0.7f, 0.45f, 0.2f));
    outline(c, plate, darken(metal, 0.4f), m * 0.015f);
    c.fill(circle({w * 0.5f, h * 0.56f}, m * 0.035f) | polygon({{w * 0.485f, h * 0.57f},
                                                                {w * 0.515f, h * 0.57f},
                                                                {w * 0.525f, h * 0.65f},
                                                                {w * 0.475f, h * 0.65f}}),
           hex(0x2a140c));
  }
}

// A key lying on its side, bow to the left. Style 2 is the empty slot a key
// fits in: its silhouette, flat and faint.
void key(Canvas& c, const SpriteSpec& l, Notes& /*notes*/) {
  const float w = l.w, h = l.h, m = std::min(w, h);
  // The bow is limited by both width and height: in a box 2 by 1 the limits are 0.44 and 0.42, so
  // r is 0.42. Its left edge stays at 0.06 of the width whichever limit wins.
  const float r = std::min(w * 0.22f, h * 0.42f);
  const V2 bowMid{w * 0.06f + r, h * 0.5f};
  const float bar = h * 0.13f;
  Shape bow = circle(bowMid, r) - circle(bowMid, r * 0.45f);
  // The shaft starts at 0.7 r, past the hole's 0.45 r but within the ring, so it joins the bow
  // without filling the hole.
  Shape shaft = rect({bowMid.x + r * 0.7f, h * 0.5f - bar, w * 0.94f, h * 0.5f + bar}, bar * 0.4f);
  Shape teeth = rect({w * 0.74f, h * 0.5f, w * 0.8f, h * 0.5f + bar * 3.2f}, bar * 0.2f) |
                rect({w * 0.84f, h * 0.5f, w * 0.92f, h * 0.5f + bar * 2.4f}, bar * 0.2f);
  Shape whole = bow | shaft | teeth;
  // The slot skips shadow, shading and shine, and its outline takes the fill's alpha to stay as
  // faint.
  if (l.style >= 2) {
    const Rgba slot = l.color.value_or(withAlpha(kWhite, 0.45f));
    c.fill(whole, slot);
    outline(c, whole, withAlpha(darken(slot, 0.3f), slot.a), std::max(m * 0.05f, c.pixel()));
    return;
  }
  const Rgba metal = l.color.value_or(kGold);
  c.fill(moved(whole, {m * 0.03f, m * 0.06f}), withAlpha(hex(0x5a2040), 0.3f), m * 0.05f);
  c.fill(whole, shaded(metal, h * 0.08f, h * 0.92f, 0.4f, 0.2f));
  outline(c, whole, darken(metal, 0.4f), std::max(m * 0.05f, c.pixel()));
  c.fill(circle(bowMid, r * 0.62f) - circle(bowMid, r * 0.45f),
         withAlpha(darken(metal, 0.2f), 0.6f));
  shine(c, whole, {bowMid.x - r * 0.3f, bowMid.y - r * 0.45f}, r * 0.35f, r * 0.2f, 0.55f);
  shine(c, shaft, {w * 0.6f, h * 0.5f - bar * 0.45f}, w * 0.2f, bar * 0.3f, 0.45f);
}

// A heap of gems and coins, the reward a chest shows.
void gems(Canvas& c, const SpriteSpec& l, Notes& /*notes*/) {
  const float w = l.w, h = l.h, m = std::min(w, h);
  const Rgba base = l.color.value_or(hex(0x5ec8f0));
  c.fill(ellipse({w * 0.5f, h * 0.88f}, w * 0.42f, h * 0.08f), withAlpha(hex(0x3a1a10), 0.25f),
         m * 0.04f);
  coin(c, {w * 0.22f, h * 0.78f}, m * 0.12f);
  coin(c, {w * 0.78f, h * 0.8f}, m * 0.11f);
  gem(c, {w * 0.32f, h * 0.62f}, m * 0.36f, m * 0.34f, hex(0xf06292));
  gem(c, {w * 0.68f, h * 0.62f}, m * 0.36f, m * 0.34f, hex(0x81c784));
  // Only this gem takes the descriptor's colour; it is the largest and comes after the other two
  // to overlap them.
  gem(c, {w * 0.5f, h * 0.42f}, m * 0.5f, m * 0.46f, base);
  c.fill(star({w * 0.42f, h * 0.3f}, m * 0.08f, m * 0.02f, 4), withAlpha(kWhite, 0.9f));
}

// One half of a stage curtain, in soft folds, with a gold fringe.
void curtain(Canvas& c, const SpriteSpec& l, Notes& /*notes*/) {
  const float w = l.w, h = l.h;
  const Rgba cloth = l.color.value_or(hex(0xb3123f));
  const Rgba fringe = l.trim.value_or(kGold);
  // Five folds cross the width. The floor of 0.05 keeps the divisions by fold below from meeting
  // zero; a curtain 0.2 wide gets four folds.
  const float fold = std::max(w / 5, 0.05f);
  // The paint copies the values it needs, so it doesn't depend on this function's locals. The
  // cosine puts a bright crest at multiples of fold and a dark valley halfway between, and the
  // cloth darkens towards the bottom.
  Paint folds = [cloth, fold, h](V2 p) {
    float s = 0.5f + 0.5f * std::cos(2 * kPi * p.x / fold);
    Rgba c2 = mix(darken(cloth, 0.45f), lighten(cloth, 0.18f), s);
    return mix(c2, darken(c2, 0.25f), clamp01(p.y / h) * 0.4f);
  };
  const float hem = h * 0.94f;
  c.fill(rect({0, 0, w, hem}), folds);
  std::vector<V2> scallop;
  for (int i = 0; i <= 24; ++i) {
    float x = w * static_cast<float>(i) / 24;
    // The scallops share the folds' period: the edge is highest, at 0.55 of the fringe's depth, on
    // a crest and hangs down to h at mid-fold.
    float y = hem + (h - hem) * (0.55f + 0.45f * std::abs(std::sin(kPi * x / fold)));
    scallop.push_back({x, y});
  }
  // The straight band overlaps the cloth by 0.015 of the height to hide the join, and the
  // rectangle keeps the area above the curve from covering the cloth.
  Shape fringeShape = rect({0, hem - h * 0.015f, w, hem + h * 0.02f}) |
                      (aboveCurve(scallop) & rect({0, hem, w, h}));
  c.fill(fringeShape, shaded(fringe, hem, h, 0.3f, 0.2f));
  c.fill(rect({0, 0, w, h * 0.05f}), darken(cloth, 0.5f));
}

// A banner ribbon with folded tails and the label across it.
void ribbon(Canvas& c, const SpriteSpec& l, Notes& notes) {
  const float w = l.w, h = l.h, m = std::min(w, h);
  const Rgba base = l.color.value_or(hex(0xe0528a));
  const Rgba edge = l.trim.value_or(kGold);
  // One function mirrors the tail for both sides: the notch lies 35 percent in from the outer end,
  // at 0.07 of the width on the left and 0.93 on the right. The inner ends run beneath the band,
  // which must be painted after them.
  auto tail = [&](float x0, float x1, bool left) {
    float notch = left ? x0 + (x1 - x0) * 0.35f : x1 - (x1 - x0) * 0.35f;
    float outer = left ? x0 : x1;
    float inner = left ? x1 : x0;
    c.fill(polygon({{inner, h * 0.3f},
                    {outer, h * 0.3f},
                    {notch, h * 0.6f},
                    {outer, h * 0.9f},
                    {inner, h * 0.9f}}),
           darken(base, 0.3f));
  };
  tail(0, w * 0.2f, true);
  tail(w * 0.8f, w, false);
  const Box band{w * 0.1f, h * 0.1f, w * 0.9f, h * 0.78f};
  Shape front = rect(band, m * 0.08f);
  c.fill(moved(front, {0, m * 0.05f}), withAlpha(hex(0x5a2040), 0.3f), m * 0.06f);
  c.fill(front, shaded(base, band.y0, band.y1, 0.35f, 0.12f));
  outline(c, front, edge, std::max(m * 0.05f, c.pixel()));
  shine(c, front, {w * 0.4f, band.y0 + band.height() * 0.25f}, w * 0.3f, band.height() * 0.15f,
        0.25f);
  // The inset of 0.08 is more than the border's usual 0.05, which keeps the label off the edge.
  drawText(c, l, band.grown(-m * 0.08f), base, 0.5f, notes);
}

// A tick in a round badge.
void tick(Canvas& c, const SpriteSpec& l, Notes& /*notes*/) {
  const float w = l.w, h = l.h, m = std::min(w, h);
  const Rgba base = l.color.value_or(hex(0x43a047));
  Shape disc = circle({w / 2, h / 2}, m * 0.47f);
  c.fill(disc, shaded(base, h * 0.03f, h * 0.97f));
  outline(c, disc, l.trim.value_or(kWhite), std::max(m * 0.06f, c.pixel()));
  // The stroke goes on last, over disc and ring, and turns at its lowest point, (0.44, 0.66).
  c.fill(
      polyline({{w * 0.3f, h * 0.52f}, {w * 0.44f, h * 0.66f}, {w * 0.71f, h * 0.36f}}, m * 0.07f),
      kWhite);
}

}  // namespace

// An unknown name gives null, so test the result before calling it. The painters are local to this
// file, so a new one has to be entered in this table to be reached by name.
ShapePainter findRewardPainter(const std::string& shape) {
  static const std::map<std::string, ShapePainter> kPainters = {
      {"chest", chest},     {"key", key},       {"gems", gems},
      {"curtain", curtain}, {"ribbon", ribbon}, {"tick", tick}};
  auto it = kPainters.find(shape);
  return it == kPainters.end() ? nullptr : it->second;
}

}  // namespace bride::art
