// Reads and checks a sprite descriptor; the vocabulary is written up in
// docs/art.md.
#include "art/sprite_descriptor.h"

#include <cmath>
#include <map>
#include <set>

namespace bride::art {

namespace {

using nlohmann::json;

// Keys outside this set only earn a note in readDescriptor and reading goes on. A new key has to
// be added here as well as read there, or descriptors using it carry an "unknown key" warning.
const std::set<std::string> kKeys = {"size",    "pivot",        "shape", "color", "colors",
                                     "pattern", "patternColor", "trim",  "label", "labelColor",
                                     "radius",  "style",        "part",  "icon",  "value",
                                     "skin",    "hairColor",    "tile"};

// Accepts "#rrggbb", "#rrggbbaa" or an array of three or four fractions. Other input gives
// nullopt, and the caller writes the note. "#ff8000" reads as bytes 255, 128, 0 with the alpha
// left at 255, so it comes out opaque.
std::optional<Rgba> parseColor(const json& v) {
  if (v.is_string()) {
    const std::string& s = v.get_ref<const std::string&>();
    if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return std::nullopt;
    uint32_t bytes[4] = {0, 0, 0, 255};
    // Counting from the '#', each pair of digits sits at i + 1 and i + 2: i runs 0, 2, 4 for seven
    // characters, and 6 as well for nine.
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
      uint32_t b = 0;
      for (size_t k = 1; k <= 2; ++k) {
        char ch = s[i + k];
        uint32_t d = ch >= '0' && ch <= '9'   ? static_cast<uint32_t>(ch - '0')
                     : ch >= 'a' && ch <= 'f' ? static_cast<uint32_t>(ch - 'a' + 10)
                     : ch >= 'A' && ch <= 'F' ? static_cast<uint32_t>(ch - 'A' + 10)
                                              : 99;
        // 99 stands for a character that is no hex digit, so one comparison refuses it.
        if (d > 15) return std::nullopt;
        b = b * 16 + d;
      }
      bytes[i / 2] = b;
    }
    return Rgba{static_cast<float>(bytes[0]) / 255.0f, static_cast<float>(bytes[1]) / 255.0f,
                static_cast<float>(bytes[2]) / 255.0f, static_cast<float>(bytes[3]) / 255.0f};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so three numbers give an opaque colour. The numbers are fractions, not
    // bytes: [255, 128, 0] clamps to 1, 1, 0.
    float c[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < v.size(); ++i) {
      if (!v[i].is_number()) return std::nullopt;
      c[i] = clamp01(v[i].get<float>());
    }
    return Rgba{c[0], c[1], c[2], c[3]};
  }
  return std::nullopt;
}

// The note on a bad "pattern" in readDescriptor spells these names out by hand, so a new entry
// needs adding there too.
const std::map<std::string, Pattern> kPatterns = {
    {"plain", Pattern::Plain},   {"stripes", Pattern::Stripes}, {"dots", Pattern::Dots},
    {"floral", Pattern::Floral}, {"check", Pattern::Check},     {"sequins", Pattern::Sequins}};

// The descriptor, read and checked once.

}  // namespace

// Takes 0xrrggbb and is always opaque; bits above the low 24 are dropped. 0xe0528a gives 224, 82
// and 138, each over 255.
Rgba hexColor(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 255) / 255.0f,
          static_cast<float>((rgb >> 8) & 255) / 255.0f, static_cast<float>(rgb & 255) / 255.0f, 1};
}

std::string Notes::joined() const {
  std::string out;
  for (const auto& s : items) out += (out.empty() ? "" : "; ") + s;
  return out;
}

// Each key is read on its own: a value of the wrong kind adds a note and leaves the SpriteSpec
// default, so one mistake does not spoil the rest. `d` must be an object, since it.key() throws on
// the elements of an array.
SpriteSpec readDescriptor(const json& d, Notes& notes, PaintedSprite& out) {
  SpriteSpec s;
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
  // The figure's frame is set before "size" is read, so a valid explicit size still wins and a bad
  // one falls back to the frame. "icon" is therefore looked up here, ahead of its own check
  // further down.
  bool figureFrame = (s.shape == "figure" || s.shape == "layer") && !d.value("icon", false);
  if (figureFrame) {
    s.w = kFigureWidth;
    s.h = kFigureHeight;
  }
  if (auto it = d.find("size"); it != d.end()) {
    // The tests are made on the float, not the JSON number: 1e-50 becomes 0 and fails the first,
    // 1e39 is too large for a float and is stopped by isfinite.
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
    // Pivots count from the bottom, so "top" is y = 1, while the painters' own y runs down from
    // the top edge.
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
  // A missing key and a bad one both leave nullopt, but only the bad one is noted. Painters then
  // choose their own fallback with value_or.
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
  // The list is taken whole or not at all. Colours parsed before a bad one are already in
  // s.colors, hence the clear below; paintGradient then uses its own stops. An empty list counts
  // as a mistake too.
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
  // Whole numbers are accepted as text, so 7 becomes "7"; 7.5 is noted and leaves the label empty.
  if (auto it = d.find("label"); it != d.end()) {
    if (it->is_string())
      s.label = it->get<std::string>();
    else if (it->is_number_integer())
      s.label = std::to_string(it->get<long long>());
    else
      notes.add("\"label\" should be text");
  }
  // 0 is a valid radius and differs from a missing one, which lets each painter pick its own
  // corner size.
  if (auto it = d.find("radius"); it != d.end()) {
    if (it->is_number() && it->get<float>() >= 0)
      s.radius = it->get<float>();
    else
      notes.add("\"radius\" should be a number of world units");
  }
  // The limit is tested before rounding: 2.6 becomes 3, but 0.6 is refused although it would round
  // to 1.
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
  // A number out of range is clamped without a note, so 1.4 reads as 1. Anything but a number
  // keeps the default 1, a full bar.
  if (auto it = d.find("value"); it != d.end()) {
    if (it->is_number())
      s.value = clamp01(it->get<float>());
    else
      notes.add("\"value\" should be a number from 0 to 1");
  }
  return s;
}

Look lookOf(const SpriteSpec& s) {
  Look look;
  look.color = s.color;
  look.patternColor = s.patternColor;
  look.trim = s.trim;
  look.skin = s.skin;
  look.hair = s.hair;
  look.pattern = s.pattern;
  look.style = s.style;
  return look;
}

}  // namespace bride::art
