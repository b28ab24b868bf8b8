// The bride figure and the wardrobe and jewellery painted over it. Every
// piece is drawn in one shared frame, so sprites painted with the same size
// and pivot line up when stacked at the same position.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "art/canvas.h"

namespace bride::art {

// The figure's frame in its own design units: x across from the left, y down
// from the top, the feet on the bottom edge.
inline constexpr float kFigureWidth = 3.0f;
inline constexpr float kFigureHeight = 7.5f;

// What a descriptor says about a figure, a wardrobe piece or an avatar; what
// it leaves out each piece fills in with its own defaults.
struct Look {
  std::optional<Rgba> color, patternColor, trim, skin, hair;
  Pattern pattern = Pattern::Plain;
  int style = 1;  // 1..4
};

const std::vector<std::string_view>& figureParts();
bool isFigurePart(std::string_view part);

// Both paint in figure design units: the canvas view decides where they land.
void paintFigure(Canvas& canvas, const Look& look);
void paintPart(Canvas& canvas, std::string_view part, const Look& look, bool icon = false);

// A round portrait: the figure's head and shoulders framed in `disc`.
void paintAvatar(Canvas& canvas, Box disc, const Look& look);

}  // namespace bride::art
