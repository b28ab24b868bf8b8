// A sprite descriptor from the content's catalogue, read and checked once:
// what it says about the shape, size, palette, pattern and label, with a note
// for everything it gets wrong (the painter still paints what it can).
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "art/canvas.h"
#include "art/figure.h"
#include "art/sprite_art.h"

namespace bride::art {

Rgba hexColor(uint32_t rgb);

// What went wrong with a descriptor, joined into one warning.
struct Notes {
  std::vector<std::string> items;
  void add(std::string s) { items.push_back(std::move(s)); }
  std::string joined() const;
};

struct SpriteSpec {
  std::string shape;
  float w = 1, h = 1;  // world units
  std::optional<Rgba> color, patternColor, trim, labelColor, skin, hair;
  std::optional<Rgba> tile;  // an icon's tile, when it is not the soft pink one
  std::vector<Rgba> colors;
  Pattern pattern = Pattern::Plain;
  std::string label;
  std::optional<float> radius;
  int style = 1;
  std::string part;
  bool icon = false;
  float value = 1;
};

// Reads `d`, noting what it cannot use; the pivot goes straight into `out`.
SpriteSpec readDescriptor(const nlohmann::json& d, Notes& notes, PaintedSprite& out);

// What a figure, a layer or an avatar descriptor says about the look.
Look lookOf(const SpriteSpec& s);

// The painter of a plain shape ("rect", "button", "avatar", ...), or null.
using ShapePainter = void (*)(Canvas&, const SpriteSpec&, Notes&);
ShapePainter findShapePainter(const std::string& shape);

// A crisp border just inside the edge of `shape`.
void border(Canvas& c, const Shape& shape, Rgba color, float width);

}  // namespace bride::art
