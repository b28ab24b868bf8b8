// The mehndi corner's own shapes for the sprite painter: an open hand, the
// henna patterns stamped on it (four styles), a clay bowl, the paste at its
// three mixing stages, the henna cone, and the ingredients (henna leaves, a
// lemon, a bottle of oil). Each falls back on its own colours.
#pragma once

#include <string>

#include "art/sprite_descriptor.h"

namespace bride::art {

// The painter of a mehndi shape ("hand", "henna", ...), or null.
ShapePainter findHennaPainter(const std::string& shape);

}  // namespace bride::art
