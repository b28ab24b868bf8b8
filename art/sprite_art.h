// The game draws all of its own art: every sprite is painted from a small
// descriptor in the content's sprite catalogue (shape, palette, pattern,
// label), at whatever resolution the screen needs.
#pragma once

#include <cstdint>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace bride {

// A painting's pixels: w x h of them, row-major and packed, four bytes each in
// the order r, g, b, a, with straight (not premultiplied) alpha.
struct RgbaImage {
  int w = 0, h = 0;
  std::vector<std::uint8_t> px;
  bool empty() const { return w <= 0 || h <= 0; }
  const std::uint8_t* at(int x, int y) const {
    return px.data() + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x) * 4;
  }
};

// A part of a painting, in its pixels from the top left corner.
struct PixelWindow {
  int x = 0, y = 0, w = 0, h = 0;
};

struct PaintedSprite {
  RgbaImage image;           // the painting, or the part of it asked for
  PixelWindow part;          // where `image` lies in the whole painting
  int fullW = 0, fullH = 0;  // the whole painting's pixels
  float width = 1;           // size in world units, from the descriptor's "size"
  float height = 1;
  float pivotX = 0.5f;  // where the object's position sits on the sprite, 0..1
  float pivotY = 0.5f;  // from the left and from the bottom
};

// Paints a sprite at `pixelsPerUnit` pixels per world unit. A descriptor the
// painter does not understand paints a clearly marked placeholder (and says
// so in `warning` when given) rather than failing. A sprite of more than
// `bandPixels` pixels is painted a band of rows at a time, to the same pixels.
// With `window`, only that part of the painting is painted (clipped to it),
// to the same pixels as the whole painting has there.
PaintedSprite paintSprite(const nlohmann::json& descriptor, float pixelsPerUnit,
                          std::string* warning = nullptr, int bandPixels = 2 << 20,
                          const PixelWindow* window = nullptr);
// The same painting handed over a band of rows at a time, as each is painted,
// and never held whole: `sink` is told the painting (its part and whole size;
// no image), the first row of the band within the part, and the band's rows.
// The returned painting has no image.
using RowSink = std::function<void(const PaintedSprite& painting, int row, RgbaImage rows)>;
PaintedSprite paintSpriteRows(const nlohmann::json& descriptor, float pixelsPerUnit,
                              std::string* warning, int bandPixels, const PixelWindow* window,
                              const RowSink& sink);
// The whole painting's size in pixels, as paintSprite paints it.
PixelWindow paintedSize(const nlohmann::json& descriptor, float pixelsPerUnit);

}  // namespace bride
