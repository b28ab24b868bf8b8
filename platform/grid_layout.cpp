// Grid placement (the rules are at the top of the header).
#include "platform/grid_layout.h"

#include <algorithm>

#include "platform/components.h"

namespace bride {

Vec3 gridCell(const GridLayout& grid, std::size_t index, std::size_t count) {
  const std::size_t per = grid.fixedCount > 0 ? static_cast<std::size_t>(grid.fixedCount)
                                              : std::max<std::size_t>(count, 1);
  const std::size_t lines = (count + per - 1) / per;
  // Along the fill direction a line holds `per` cells (fewer when there are
  // fewer children); across it there are `lines` lines.
  const std::size_t along = std::min(per, std::max<std::size_t>(count, 1));
  std::size_t cols, rows, col, row;
  if (grid.startAxis == 1) {
    rows = along;
    cols = std::max<std::size_t>(lines, 1);
    row = index % per;
    col = index / per;
  } else {
    cols = along;
    rows = std::max<std::size_t>(lines, 1);
    col = index % per;
    row = index / per;
  }
  const Vec3 cell = grid.cellSize, gap = grid.spacing;
  const float width = cell.x * cols + gap.x * (cols - 1);
  const float height = cell.y * rows + gap.y * (rows - 1);
  return {-width / 2 + cell.x / 2 + col * (cell.x + gap.x),
          height / 2 - cell.y / 2 - row * (cell.y + gap.y), 0};
}

void arrangeGrid(GridLayout& grid) {
  GameObject& obj = grid.object();
  std::size_t count = 0;
  for (const GameObject* c : obj.children())
    if (c->activeSelf()) ++count;
  std::size_t i = 0;
  for (GameObject* c : obj.children()) {
    if (!c->activeSelf()) continue;
    const Vec3 at = gridCell(grid, i++, count);
    c->localPosition = {at.x, at.y, c->localPosition.z};
  }
}

}  // namespace bride
