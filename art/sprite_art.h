// The game draws all of its own art: every sprite is painted from a small
// descriptor in the content's sprite catalogue (shape, palette, pattern,
// label), at whatever resolution the screen needs.
#pragma once

#include <SDL.h>

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace bride {

struct SurfaceFree {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

struct PaintedSprite {
  SurfacePtr surface;  // RGBA32, straight (not premultiplied) alpha
  float width = 1;     // size in world units, from the descriptor's "size"
  float height = 1;
  float pivotX = 0.5f;  // where the object's position sits on the sprite, 0..1
  float pivotY = 0.5f;  // from the left and from the bottom
};

// Paints a sprite at `pixelsPerUnit` pixels per world unit. A descriptor the
// painter does not understand paints a clearly marked placeholder (and says
// so in `warning` when given) rather than failing.
PaintedSprite paintSprite(const nlohmann::json& descriptor, float pixelsPerUnit,
                          std::string* warning = nullptr);

}  // namespace bride
