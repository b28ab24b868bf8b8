// Reads a sprite descriptor from the content's catalogue, checks it, and
// paints the sprite it describes; the vocabulary is written up in docs/art.md.
#include "art/sprite_art.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/figure.h"
#include "art/text.h"

namespace bride {

namespace {

using art::Box;
using art::Canvas;
using art::Rgba;
using art::Shape;
using art::V2;
using nlohmann::json;

constexpr int kMaxSide = 4096;  // pixels; larger sprites are painted coarser

const std::set<std::string> kKeys = {"size",    "pivot",        "shape", "color", "colors",
                                     "pattern", "patternColor", "trim",  "label", "labelColor",
                                     "radius",  "style",        "part",  "icon",  "value",
                                     "skin",    "hairColor",    "tile"};

Rgba hexColor(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f, 1};
}

const Rgba kInk = hexColor(0x4a2238);  // labels on light sprites
const Rgba kGoldTrim = hexColor(0xf2c650);

struct Notes {
  std::vector<std::string> items;
  void add(std::string s) { items.push_back(std::move(s)); }
  std::string joined() const {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : "; ") + s;
    return out;
  }
};

std::optional<Rgba> parseColor(const json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    uint32_t bytes[4] = {0, 0, 0, 255};
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      uint32_t b = 0;
      for (size_t k = 1; k <= 2; ++k) {
        char ch = s[i + k];
        uint32_t d = ch >= '0' && ch <= '9'   ? static_cast<uint32_t>(ch - '0')
                     : ch >= 'a' && ch <= 'f' ? static_cast<uint32_t>(ch - 'a' + 10)
                     : ch >= 'A' && ch <= 'F' ? static_cast<uint32_t>(ch - 'A' + 10)
                                              : 99;
        if (d > 15) return std::nullopt;
        b = b * 16 + d;
      }
      bytes[i / 2] = b;
    }
    return Rgba{static_cast<float>(bytes[0]) / 255.0f, static_cast<float>(bytes[1]) / 255.0f,
                static_cast<float>(bytes[2]) / 255.0f, static_cast<float>(bytes[3]) / 255.0f};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return std::nullopt;
      c[i] = art::clamp01(v[i].get<float>());
    }
    return Rgba{c[0], c[1], c[2], c[3]};
  }
  return std::nullopt;
}

const std::map<std::string, art::Pattern> kPatterns = {
    {"plain", art::Pattern::Plain}, {"stripes", art::Pattern::Stripes},
    {"dots", art::Pattern::Dots},   {"floral", art::Pattern::Floral},
    {"check", art::Pattern::Check}, {"sequins", art::Pattern::Sequins}};

// The descriptor, read and checked once.
struct Sprite {
  std::string shape;
  float w = 1, h = 1;  // world units
  std::optional<Rgba> color, patternColor, trim, labelColor, skin, hair;
  std::optional<Rgba> tile;  // an icon's tile, when it is not the soft pink one
  std::vector<Rgba> colors;
  art::Pattern pattern = art::Pattern::Plain;
  std::string label;
  std::optional<float> radius;
  int style = 1;
  std::string part;
  bool icon = false;
  float value = 1;
};

Sprite readDescriptor(const json& d, Notes& notes, PaintedSprite& out) {
  Sprite s;
  for (auto it = d.begin(); it != d.end(); ++it)
    if (!kKeys.count(it.key())) notes.add("unknown key \"" + it.key() + "\"");

  if (auto it = d.find("shape"); it != d.end()) {
    if (it->is_string())
      s.shape = it->get<std::string>();
    else
      notes.add("\"shape\" should be a name");
  } else {
    notes.add("no \"shape\"");
  }
  bool figureFrame = (s.shape == "figure" || s.shape == "layer") && !d.value("icon", false);
  if (figureFrame) {
    s.w = art::kFigureWidth;
    s.h = art::kFigureHeight;
  }
  if (auto it = d.find("size"); it != d.end()) {
    if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number() &&
        (*it)[0].get<float>() > 0 && (*it)[1].get<float>() > 0 &&
        std::isfinite((*it)[0].get<float>()) && std::isfinite((*it)[1].get<float>())) {
      s.w = (*it)[0].get<float>();
      s.h = (*it)[1].get<float>();
    } else {
      notes.add("\"size\" should be [width, height], both above 0");
    }
  }
  if (auto it = d.find("pivot"); it != d.end()) {
    static const std::map<std::string, std::pair<float, float>> named = {{"center", {0.5f, 0.5f}},
                                                                         {"left", {0.0f, 0.5f}},
                                                                         {"right", {1.0f, 0.5f}},
                                                                         {"bottom", {0.5f, 0.0f}},
                                                                         {"top", {0.5f, 1.0f}}};
    if (it->is_string() && named.count(it->get<std::string>())) {
      auto [px, py] = named.at(it->get<std::string>());
      out.pivotX = px;
      out.pivotY = py;
    } else if (it->is_array() && it->size() == 2 && (*it)[0].is_number() && (*it)[1].is_number()) {
      out.pivotX = (*it)[0].get<float>();
      out.pivotY = (*it)[1].get<float>();
    } else {
      notes.add("\"pivot\" should be center, left, right, bottom, top or [x, y]");
    }
  }
  auto color = [&](const char* key, std::optional<Rgba>& into) {
    auto it = d.find(key);
    if (it == d.end()) return;
    into = parseColor(*it);
    if (!into) notes.add(std::string("\"") + key + "\" is not a colour (#rrggbb or #rrggbbaa)");
  };
  color("color", s.color);
  color("patternColor", s.patternColor);
  color("trim", s.trim);
  color("labelColor", s.labelColor);
  color("skin", s.skin);
  color("hairColor", s.hair);
  color("tile", s.tile);
  if (auto it = d.find("colors"); it != d.end()) {
    bool ok = it->is_array() && !it->empty();
    if (ok)
      for (const json& c : *it) {
        auto parsed = parseColor(c);
        if (!parsed) {
          ok = false;
          break;
        }
        s.colors.push_back(*parsed);
      }
    if (!ok) {
      s.colors.clear();
      notes.add("\"colors\" should be a list of colours");
    }
  }
  if (auto it = d.find("pattern"); it != d.end()) {
    if (it->is_string() && kPatterns.count(it->get<std::string>()))
      s.pattern = kPatterns.at(it->get<std::string>());
    else
      notes.add("\"pattern\" should be plain, stripes, dots, floral, check or sequins");
  }
  if (auto it = d.find("label"); it != d.end()) {
    if (it->is_string())
      s.label = it->get<std::string>();
    else if (it->is_number_integer())
      s.label = std::to_string(it->get<long long>());
    else
      notes.add("\"label\" should be text");
  }
  if (auto it = d.find("radius"); it != d.end()) {
    if (it->is_number() && it->get<float>() >= 0)
      s.radius = it->get<float>();
    else
      notes.add("\"radius\" should be a number of world units");
  }
  if (auto it = d.find("style"); it != d.end()) {
    if (it->is_number() && it->get<float>() >= 1)
      s.style = static_cast<int>(std::lround(it->get<float>()));
    else
      notes.add("\"style\" should be a number from 1");
  }
  if (auto it = d.find("part"); it != d.end()) {
    if (it->is_string())
      s.part = it->get<std::string>();
    else
      notes.add("\"part\" should be a name");
  }
  if (auto it = d.find("icon"); it != d.end()) {
    if (it->is_boolean())
      s.icon = it->get<bool>();
    else
      notes.add("\"icon\" should be true or false");
  }
  if (auto it = d.find("value"); it != d.end()) {
    if (it->is_number())
      s.value = art::clamp01(it->get<float>());
    else
      notes.add("\"value\" should be a number from 0 to 1");
  }
  return s;
}

// ---------------------------------------------------------------- helpers

Rgba labelColorOn(const Sprite& s, Rgba under) {
  return s.labelColor.value_or(art::luminance(under) > 0.62f ? kInk : art::kWhite);
}

void label(Canvas& c, const Sprite& s, Box area, Rgba under, Notes& notes, float cap = 0.4f,
           bool shadow = false) {
  if (s.label.empty()) return;
  art::LabelLook look;
  look.color = labelColorOn(s, under);
  look.capHeight = cap;
  look.shadow = shadow || art::luminance(look.color) > 0.6f;
  std::string error;
  if (!art::drawLabel(c, s.label, area, look, &error)) notes.add(error);
}

float patternCell(const Sprite& s) {
  return std::clamp(std::min(s.w, s.h) / 6, 0.06f, 0.5f);
}

art::Paint surfacePaint(const Canvas& c, const Sprite& s, Rgba base) {
  Rgba ink = s.patternColor.value_or(art::luminance(base) < 0.55f ? art::lighten(base, 0.45f)
                                                                  : art::darken(base, 0.25f));
  return art::patternPaint(base, ink, s.pattern, patternCell(s), c.pixel());
}

// A crisp border just inside the edge of `shape`.
void border(Canvas& c, const Shape& shape, Rgba color, float width) {
  c.fill(shape - art::grow(shape, -width), color);
}

float borderWidth(const Canvas& c, const Sprite& s, float share) {
  return std::max(std::min(s.w, s.h) * share, 1.5f * c.pixel());
}

void fillFlat(Canvas& c, const Sprite& s, const Shape& shape, Rgba fallback, Notes& notes) {
  Rgba base = s.color.value_or(fallback);
  c.fill(shape, surfacePaint(c, s, base));
  if (s.trim) border(c, shape, *s.trim, borderWidth(c, s, 0.06f));
  label(c, s, {0, 0, s.w, s.h}, base, notes, 0.36f);
}

void gloss(Canvas& c, const Shape& shape, Box area, float strength = 0.3f) {
  Shape shine = shape & art::ellipse({area.center().x - area.width() * 0.12f,
                                      area.y0 + area.height() * 0.28f},
                                     area.width() * 0.3f, area.height() * 0.2f);
  c.fill(shine, art::withAlpha(art::kWhite, strength),
         std::min(area.width(), area.height()) * 0.12f);
}

// ---------------------------------------------------------------- shapes

using Painter = void (*)(Canvas&, const Sprite&, Notes&);

const Rgba kDefault = hexColor(0xe0528a);

void paintRect(Canvas& c, const Sprite& s, Notes& n) {
  fillFlat(c, s, art::rect({0, 0, s.w, s.h}), kDefault, n);
}

void paintRounded(Canvas& c, const Sprite& s, Notes& n) {
  float r = s.radius.value_or(std::min(s.w, s.h) * 0.2f);
  fillFlat(c, s, art::rect({0, 0, s.w, s.h}, r), kDefault, n);
}

void paintCircle(Canvas& c, const Sprite& s, Notes& n) {
  fillFlat(c, s, art::circle({s.w / 2, s.h / 2}, std::min(s.w, s.h) / 2), kDefault, n);
}

void paintEllipse(Canvas& c, const Sprite& s, Notes& n) {
  fillFlat(c, s, art::ellipse({s.w / 2, s.h / 2}, s.w / 2, s.h / 2), kDefault, n);
}

void paintGradient(Canvas& c, const Sprite& s, Notes& n) {
  std::vector<Rgba> stops = s.colors;
  if (stops.empty()) stops = {s.color.value_or(hexColor(0xfde2ec)), hexColor(0xf6b8cf)};
  Shape all = art::rect({0, 0, s.w, s.h});
  c.fill(all, art::verticalGradient(stops, 0, s.h));
  if (s.pattern != art::Pattern::Plain) {
    Rgba ink = s.patternColor.value_or(art::withAlpha(art::kWhite, 0.35f));
    c.fill(all, art::patternPaint({0, 0, 0, 0}, ink, s.pattern, patternCell(s), c.pixel()));
  }
  if (s.trim) border(c, all, *s.trim, borderWidth(c, s, 0.03f));
  label(c, s, {0, 0, s.w, s.h}, stops[stops.size() / 2], n, 0.12f);
}

void paintHeart(Canvas& c, const Sprite& s, Notes& n) {
  Box b{0, 0, s.w, s.h};
  Shape h = art::heart(b.grown(-std::min(s.w, s.h) * 0.02f));
  Rgba base = s.color.value_or(kDefault);
  c.fill(h, surfacePaint(c, s, base));
  c.fill(h, art::withAlpha(art::darken(base, 0.4f), 0.3f), 0, std::min(s.w, s.h) * 0.12f);
  if (s.trim) border(c, h, *s.trim, borderWidth(c, s, 0.06f));
  c.fill(art::ellipse({s.w * 0.32f, s.h * 0.3f}, s.w * 0.1f, s.h * 0.07f),
         art::withAlpha(art::kWhite, 0.55f), std::min(s.w, s.h) * 0.05f);
  label(c, s, {0, s.h * 0.1f, s.w, s.h * 0.75f}, base, n, 0.35f);
}

void paintStar(Canvas& c, const Sprite& s, Notes& n) {
  float r = std::min(s.w, s.h) / 2;
  Shape st =
      art::grow(art::star({s.w / 2, s.h / 2 + r * 0.06f}, r * 0.92f, r * 0.42f, 5), r * 0.05f);
  Rgba base = s.color.value_or(hexColor(0xffc83d));
  c.fill(st, art::verticalGradient({art::lighten(base, 0.35f), base, art::darken(base, 0.12f)}, 0,
                                   s.h));
  c.fill(st, surfacePaint(c, s, base));
  c.fill(st, art::withAlpha(art::darken(base, 0.45f), 0.35f), 0, r * 0.1f);
  if (s.trim) border(c, st, *s.trim, borderWidth(c, s, 0.05f));
  gloss(c, st, {0, 0, s.w, s.h}, 0.35f);
  label(c, s, {0, s.h * 0.1f, s.w, s.h * 0.95f}, base, n, 0.3f);
}

void paintDiamond(Canvas& c, const Sprite& s, Notes& n) {
  float w = s.w, h = s.h;
  Rgba base = s.color.value_or(hexColor(0x5ec8f0));
  V2 tl{w * 0.28f, h * 0.12f}, tr{w * 0.72f, h * 0.12f}, gl{w * 0.04f, h * 0.38f},
      gr{w * 0.96f, h * 0.38f}, tip{w * 0.5f, h * 0.94f};
  Shape whole = art::grow(art::polygon({tl, tr, gr, tip, gl}), std::min(w, h) * 0.02f);
  c.fill(whole, base);
  auto facet = [&](std::vector<V2> pts, float tone) {
    Rgba color = tone > 0 ? art::lighten(base, tone) : art::darken(base, -tone);
    c.fill(art::polygon(std::move(pts)) & whole, color);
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
  c.fill(whole, art::withAlpha(art::darken(base, 0.5f), 0.6f), 0,
         std::max(std::min(w, h) * 0.03f, c.pixel()));
  if (s.trim) border(c, whole, *s.trim, borderWidth(c, s, 0.04f));
  c.fill(art::star({w * 0.34f, h * 0.24f}, std::min(w, h) * 0.09f, std::min(w, h) * 0.02f, 4),
         art::withAlpha(art::kWhite, 0.9f));
  label(c, s, {0, h * 0.3f, w, h * 0.6f}, base, n, 0.3f);
}

void paintEmblem(Canvas& c, const Sprite& s, Notes& n) {
  float m = std::min(s.w, s.h);
  Box b = Box{0, 0, s.w, s.h}.grown(-m * 0.05f);
  b.y1 -= m * 0.04f;
  float r = s.radius.value_or(m * 0.3f);
  Shape badge = art::rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  Rgba rim = s.trim.value_or(kGoldTrim);
  c.fill(art::moved(badge, {0, m * 0.05f}), art::withAlpha(hexColor(0x5a2040), 0.3f), m * 0.06f);
  c.fill(badge, rim);
  c.fill(badge, art::withAlpha(art::darken(rim, 0.4f), 0.6f), 0, m * 0.02f);
  Shape inner = art::grow(badge, -m * 0.07f);
  c.fill(inner, art::verticalGradient({art::lighten(base, 0.25f), base, art::darken(base, 0.12f)},
                                      b.y0, b.y1));
  if (s.pattern != art::Pattern::Plain) c.fill(inner, surfacePaint(c, s, base));
  c.fill(inner - art::grow(inner, -m * 0.02f), art::withAlpha(art::kWhite, 0.45f));
  gloss(c, inner, b, 0.25f);
  Box text = b.grown(-m * 0.12f);
  label(c, s, text, base, n, 0.34f, true);
}

void paintButton(Canvas& c, const Sprite& s, Notes& n) {
  float m = std::min(s.w, s.h);
  Box b{m * 0.04f, m * 0.04f, s.w - m * 0.04f, s.h - m * 0.16f};
  float r = s.radius.value_or(b.height() / 2);
  Shape body = art::rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  c.fill(art::moved(body, {0, m * 0.1f}), art::withAlpha(hexColor(0x5a2040), 0.3f), m * 0.08f);
  c.fill(art::moved(body, {0, m * 0.06f}), art::darken(base, 0.3f));
  c.fill(body, art::verticalGradient({art::lighten(base, 0.3f), base, art::darken(base, 0.08f)},
                                     b.y0, b.y1));
  if (s.pattern != art::Pattern::Plain) c.fill(body, surfacePaint(c, s, base));
  if (s.trim) border(c, body, *s.trim, borderWidth(c, s, 0.06f));
  Shape shine = body & art::rect({b.x0 + r * 0.5f, b.y0 + b.height() * 0.08f, b.x1 - r * 0.5f,
                                  b.y0 + b.height() * 0.45f},
                                 b.height() * 0.2f);
  c.fill(shine, art::withAlpha(art::kWhite, 0.28f), m * 0.04f);
  label(c, s, b.grown(-m * 0.08f), base, n, 0.42f, true);
}

void paintPanel(Canvas& c, const Sprite& s, Notes& n) {
  float m = std::min(s.w, s.h);
  Box b{m * 0.03f, m * 0.03f, s.w - m * 0.03f, s.h - m * 0.06f};
  float r = s.radius.value_or(m * 0.12f);
  Shape card = art::rect(b, r);
  Rgba base = s.color.value_or(hexColor(0xfff6fa));
  c.fill(art::moved(card, {0, m * 0.03f}), art::withAlpha(hexColor(0x5a2040), 0.22f), m * 0.04f);
  c.fill(card, surfacePaint(c, s, base));
  c.fill(card, art::withAlpha(art::kWhite, 0.5f), 0, m * 0.12f);
  border(c, card, s.trim.value_or(art::darken(base, 0.18f)), borderWidth(c, s, 0.03f));
  label(c, s, b.grown(-m * 0.08f), base, n, 0.28f);
}

void paintCard(Canvas& c, const Sprite& s, Notes& n) {
  float m = std::min(s.w, s.h);
  Box b{m * 0.04f, m * 0.04f, s.w - m * 0.04f, s.h - m * 0.08f};
  float r = s.radius.value_or(m * 0.1f);
  Shape card = art::rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  Rgba body = art::lighten(base, 0.88f);
  c.fill(art::moved(card, {0, m * 0.04f}), art::withAlpha(hexColor(0x5a2040), 0.25f), m * 0.05f);
  c.fill(card, surfacePaint(c, s, body));
  Box headBox{b.x0, b.y0, b.x1, b.y0 + b.height() * 0.26f};
  Shape header = card & art::rect(headBox);
  c.fill(header, art::verticalGradient({art::lighten(base, 0.2f), base}, headBox.y0, headBox.y1));
  c.fill(art::rect({b.x0, headBox.y1 - m * 0.015f, b.x1, headBox.y1 + m * 0.015f}) & card,
         art::withAlpha(art::darken(base, 0.3f), 0.5f));
  border(c, card, s.trim.value_or(base), borderWidth(c, s, 0.035f));
  label(c, s, headBox.grown(-m * 0.04f), base, n, 0.55f, true);
}

void paintBar(Canvas& c, const Sprite& s, Notes& n) {
  Box b{0, 0, s.w, s.h};
  float r = s.radius.value_or(s.h / 2);
  Shape track = art::rect(b, r);
  Rgba base = s.color.value_or(kDefault);
  Rgba back = art::mix(base, art::kWhite, 0.72f);
  c.fill(track, back);
  c.fill(track, art::withAlpha(art::darken(back, 0.3f), 0.5f), 0, s.h * 0.18f);
  if (s.value > 0) {
    Shape fill = track & art::rect({0, 0, s.w * s.value, s.h});
    Shape rounded = fill & art::rect({0, 0, std::max(s.w * s.value, 2 * r), s.h}, r);
    c.fill(rounded, art::verticalGradient(
                        {art::lighten(base, 0.3f), base, art::darken(base, 0.12f)}, 0, s.h));
    if (s.pattern != art::Pattern::Plain) c.fill(rounded, surfacePaint(c, s, base));
    c.fill(rounded & art::rect({0, s.h * 0.15f, s.w, s.h * 0.42f}, s.h * 0.12f),
           art::withAlpha(art::kWhite, 0.3f), s.h * 0.06f);
  }
  if (s.trim) border(c, track, *s.trim, borderWidth(c, s, 0.12f));
  label(c, s, b, s.value > 0.5f ? base : back, n, 0.5f);
}

void paintDigit(Canvas& c, const Sprite& s, Notes& n) {
  if (s.label.empty()) n.add("a digit or score needs a \"label\"");
  const std::string text = s.label.empty() ? std::string(1, '0') : s.label;
  art::LabelLook look;
  look.color = s.color.value_or(hexColor(0xffc83d));
  look.capHeight = 0.72f;
  look.shadow = true;
  look.outline = 0.09f;
  look.outlineColor = s.trim.value_or(hexColor(0x7a2a4a));
  std::string error;
  Box area{s.w * 0.04f, 0, s.w * 0.96f, s.h * 0.96f};
  if (!art::drawLabel(c, text, area, look, &error)) n.add(error);
}

void paintAvatarShape(Canvas& c, const Sprite& s, Notes& n) {
  float d = std::min(s.w, s.h);
  Box disc{(s.w - d) / 2, (s.h - d) / 2, (s.w + d) / 2, (s.h + d) / 2};
  art::Look look;
  look.color = s.color;
  look.skin = s.skin;
  look.hair = s.hair;
  look.trim = s.trim;
  look.pattern = s.pattern;
  look.patternColor = s.patternColor;
  look.style = s.style;
  art::paintAvatar(c, disc, look);
  if (s.label.empty()) return;
  // a name tag across the bottom of the portrait
  Box tag{disc.x0 + d * 0.1f, disc.y0 + d * 0.72f, disc.x1 - d * 0.1f, disc.y0 + d * 0.94f};
  Rgba tagColor = s.trim.value_or(hexColor(0xe0528a));
  c.fill(art::rect(tag, tag.height() / 2), tagColor);
  c.fill(art::rect(tag, tag.height() / 2), art::withAlpha(art::darken(tagColor, 0.4f), 0.5f), 0,
         std::max(d * 0.015f, c.pixel()));
  label(c, s, tag.grown(-d * 0.02f), tagColor, n, 0.55f);
}

art::Look lookOf(const Sprite& s) {
  art::Look look;
  look.color = s.color;
  look.patternColor = s.patternColor;
  look.trim = s.trim;
  look.skin = s.skin;
  look.hair = s.hair;
  look.pattern = s.pattern;
  look.style = s.style;
  return look;
}

// The figure's frame, as large as fits, centred across and standing on the
// sprite's bottom edge.
void viewFigure(Canvas& c, const Sprite& s, float ppu) {
  float k = std::min(s.w / art::kFigureWidth, s.h / art::kFigureHeight);
  V2 origin{-(s.w - art::kFigureWidth * k) / 2 / k, -(s.h - art::kFigureHeight * k) / k};
  c.setView(origin, k * ppu);
}

void paintIconTile(Canvas& c, const Sprite& s) {
  float m = std::min(s.w, s.h);
  Box b = Box{0, 0, s.w, s.h}.grown(-m * 0.04f);
  b.y1 -= m * 0.03f;
  Shape tile = art::rect(b, m * 0.2f);
  c.fill(art::moved(tile, {0, m * 0.03f}), art::withAlpha(hexColor(0x8a3a5a), 0.22f), m * 0.04f);
  // A tinted tile (a selected category button, say) keeps the same light top.
  Rgba top = s.tile ? art::lighten(*s.tile, 0.75f) : hexColor(0xfffafc);
  Rgba bottom = s.tile.value_or(hexColor(0xfde4ee));
  Rgba rim = s.tile ? art::darken(*s.tile, 0.12f) : hexColor(0xf2b3c8);
  c.fill(tile, art::verticalGradient({top, bottom}, b.y0, b.y1));
  c.fill(tile, art::withAlpha(s.tile ? rim : hexColor(0xf0b8cc), 0.5f), 0, m * 0.08f);
  border(c, tile, rim, std::max(m * 0.025f, 1.2f * c.pixel()));
}

void paintIcon(Canvas& c, const Sprite& s, float ppu) {
  paintIconTile(c, s);
  art::Look look = lookOf(s);
  constexpr float kProbeScale = 48;
  Canvas probe(static_cast<int>(art::kFigureWidth * kProbeScale),
               static_cast<int>(art::kFigureHeight * kProbeScale), {0, 0}, kProbeScale);
  art::paintPart(probe, s.part, look, true);
  Box item = probe.opaqueBounds(0.05f);
  if (item.empty()) return;
  V2 mid = item.center();
  float side = std::max({item.width(), item.height(), 0.3f}) * 0.02f;
  item = item.grown(side);
  float minSide = 0.16f;
  if (item.width() < minSide) item = {mid.x - minSide / 2, item.y0, mid.x + minSide / 2, item.y1};
  if (item.height() < minSide) item = {item.x0, mid.y - minSide / 2, item.x1, mid.y + minSide / 2};
  float m = std::min(s.w, s.h);
  Box inner = Box{0, 0, s.w, s.h}.grown(-m * 0.15f);
  inner.y1 -= m * 0.02f;
  float zoom = std::min(inner.width() / item.width(), inner.height() / item.height()) * ppu;
  V2 innerPx = inner.center() * ppu;
  c.setView(item.center() - innerPx / zoom, zoom);
  art::paintPart(c, s.part, look, true);
}

void paintPlaceholder(Canvas& c, float w, float h) {
  Shape all = art::rect({0, 0, w, h});
  float m = std::min(w, h);
  c.fill(all, hexColor(0xff00ff));
  c.fill(all - art::grow(all, -m * 0.08f), hexColor(0x1a1a1a));
  float t = std::max(m * 0.05f, c.pixel());
  c.fill(art::polyline({{0, 0}, {w, h}}, t) | art::polyline({{w, 0}, {0, h}}, t),
         hexColor(0x1a1a1a));
}

const std::map<std::string, Painter> kPainters = {
    {"rect", paintRect},         {"rounded", paintRounded},   {"circle", paintCircle},
    {"ellipse", paintEllipse},   {"gradient", paintGradient}, {"heart", paintHeart},
    {"star", paintStar},         {"diamond", paintDiamond},   {"emblem", paintEmblem},
    {"button", paintButton},     {"panel", paintPanel},       {"card", paintCard},
    {"bar", paintBar},           {"digit", paintDigit},       {"score", paintDigit},
    {"avatar", paintAvatarShape}};

}  // namespace

PaintedSprite paintSprite(const nlohmann::json& descriptor, float pixelsPerUnit,
                          std::string* warning) {
  Notes notes;
  PaintedSprite out;
  if (!(pixelsPerUnit > 0) || !std::isfinite(pixelsPerUnit)) {
    notes.add("pixels per unit must be above 0");
    pixelsPerUnit = 1;
  }
  Sprite s;
  if (descriptor.is_object())
    s = readDescriptor(descriptor, notes, out);
  else
    notes.add("a sprite descriptor should be an object");

  float longest = std::max(s.w, s.h) * pixelsPerUnit;
  if (longest > kMaxSide) {
    notes.add("sprite too large to paint at full resolution");
    pixelsPerUnit = kMaxSide / std::max(s.w, s.h);
  }
  int wpx = std::max(1, static_cast<int>(std::lround(s.w * pixelsPerUnit)));
  int hpx = std::max(1, static_cast<int>(std::lround(s.h * pixelsPerUnit)));
  out.width = s.w;
  out.height = s.h;
  // Draw in the surface's own extent so shapes meet its edges exactly.
  Sprite drawn = s;
  drawn.w = static_cast<float>(wpx) / pixelsPerUnit;
  drawn.h = static_cast<float>(hpx) / pixelsPerUnit;
  Canvas canvas(wpx, hpx, {0, 0}, pixelsPerUnit);

  bool painted = false;
  if (auto it = kPainters.find(s.shape); it != kPainters.end()) {
    it->second(canvas, drawn, notes);
    painted = true;
  } else if (s.shape == "figure") {
    viewFigure(canvas, drawn, pixelsPerUnit);
    art::paintFigure(canvas, lookOf(drawn));
    painted = true;
  } else if (s.shape == "layer") {
    if (!art::isFigurePart(s.part)) {
      notes.add(s.part.empty() ? std::string("a layer needs a \"part\"")
                               : "unknown part \"" + s.part + "\"");
    } else if (s.icon) {
      paintIcon(canvas, drawn, pixelsPerUnit);
      painted = true;
    } else {
      viewFigure(canvas, drawn, pixelsPerUnit);
      art::paintPart(canvas, s.part, lookOf(drawn));
      painted = true;
    }
  } else if (!s.shape.empty()) {
    notes.add("unknown shape \"" + s.shape + "\"");
  }
  if (!painted) {
    canvas.setView({0, 0}, pixelsPerUnit);
    paintPlaceholder(canvas, drawn.w, drawn.h);
  }

  out.surface = canvas.toSurface();
  if (!out.surface) notes.add(std::string("no surface: ") + SDL_GetError());
  if (warning) *warning = notes.joined();
  return out;
}

}  // namespace bride
