// Pictures in premultiplied ARGB: made clear or from an SDL surface, and
// scanned row by row for where they have ink and where they are solid.
#include <algorithm>

#include "art/sprite_art.h"
#include "platform/media/compositor.h"
#include "platform/media/pixel_ops.h"

namespace bride {

using pixels::scale;

void Pixmap::reset(int width, int height) {
  w = std::max(0, width);
  h = std::max(0, height);
  px.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
  rows.assign(static_cast<std::size_t>(h), Row{});
}

void Pixmap::scanRows(int y0, int y1) {
  for (int y = std::max(0, y0); y < std::min(h, y1); ++y) {
    const std::uint32_t* p = row(y);
    Row r;
    int x = 0;
    while (x < w && (p[x] >> 24) == 0) ++x;
    if (x < w) {
      r.x0 = x;
      r.x1 = w;
      while ((p[r.x1 - 1] >> 24) == 0) --r.x1;
      r.o0 = r.o1 = r.x0;
      for (int at = r.x0; at < r.x1;) {
        if ((p[at] >> 24) != 0xFF) {
          ++at;
          continue;
        }
        int end = at;
        while (end < r.x1 && (p[end] >> 24) == 0xFF) ++end;
        if (end - at > r.o1 - r.o0) {
          r.o0 = at;
          r.o1 = end;
        }
        at = end;
      }
    }
    rows[static_cast<std::size_t>(y)] = r;
  }
}

Pixmap Pixmap::fromSurface(SDL_Surface* surface) {
  Pixmap img;
  if (!surface) return img;
  SurfacePtr argb(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_ARGB8888, 0));
  if (!argb) return img;
  img.reset(argb->w, argb->h);
  for (int y = 0; y < img.h; ++y) {
    const auto* src = reinterpret_cast<const std::uint32_t*>(
        static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
    std::uint32_t* out = img.row(y);
    for (int x = 0; x < img.w; ++x) out[x] = scale(src[x] | 0xFF000000u, src[x] >> 24);
  }
  img.scanRows();
  return img;
}

}  // namespace bride
