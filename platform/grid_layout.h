// Grid layouts at run time: where each child of a grid's object stands. The
// cells are `cellSize` large with `spacing` between them; shown children take
// them in child order, hidden ones take none. startAxis 0 fills a row of
// `fixedCount` cells left to right before starting the next row below
// (fixedCount 0: everything in one row); startAxis 1 fills a column of
// `fixedCount` cells top to bottom before starting the next column to the
// right (fixedCount 0: one column). The whole block is centred on the object.
#pragma once

#include <cstddef>

#include "platform/math.h"

namespace bride {

class GridLayout;

// The local position of the cell at `index` among `count` placed children.
Vec3 gridCell(const GridLayout& grid, std::size_t index, std::size_t count);

// Moves the grid object's shown children onto their cells.
void arrangeGrid(GridLayout& grid);

}  // namespace bride
