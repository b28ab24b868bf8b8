// Which screens count as narrow: the backdrop stands further left on them, both
// where it starts and where the studio's opening slide ends.
#pragma once

namespace bride {

inline bool isNarrowScreen(int width, int height) {
  if (width <= 640) return true;
  struct Size {
    int w, h;
  };
  constexpr Size kNarrow[] = {{720, 1280}, {1080, 1920}, {1440, 2560}, {1200, 1920}, {640, 960}};
  for (const Size& s : kNarrow)
    if (s.w == width && s.h == height) return true;
  return false;
}

}  // namespace bride
