// The rewards' own shapes for the sprite painter: treasure chests closed and
// open, keys and their empty slots, a heap of gems, a stage curtain, a
// ribbon banner and a tick. Each falls back on its own colours.
#pragma once

#include <string>

#include "art/sprite_descriptor.h"

namespace bride::art {

// The painter of a reward shape ("chest", "key", ...), or null.
ShapePainter findRewardPainter(const std::string& shape);

}  // namespace bride::art
