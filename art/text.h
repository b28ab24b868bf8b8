// Labels on painted sprites: the game's one bold face, opened once and shared,
// rendered to coverage masks and laid onto a canvas, centred in an area.
#pragma once

#include <string>

#include "art/canvas.h"

namespace bride::art {

struct LabelLook {
  Rgba color;
  float capHeight = 0.4f;  // capital letter height, as a share of the area's height
  bool shadow = false;     // a soft drop shadow under the letters
  float outline = 0;       // an outline this share of the cap height, in outlineColor
  Rgba outlineColor{0, 0, 0, 1};
};

// Centres `text` in `area` (design units), shrinking it to fit the width.
// False, with `error` set, when the font cannot be had.
bool drawLabel(Canvas& canvas, const std::string& text, Box area, const LabelLook& look,
               std::string* error);

}  // namespace bride::art
