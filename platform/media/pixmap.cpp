// Pictures in premultiplied ARGB: made clear or from straight-alpha pixels, and
// scanned row by row for where they have ink and where they are solid.
#include <algorithm>

#include "platform/media/compositor.h"
#include "platform/media/pixel_ops.h"

namespace bride {

using pixels::scale;

// Stores premultiplied pictures in blocks of whole rows and records where each row has ink.
// reset() gives clear pixels and blank spans; fromArgb() and fromRgba() fill them and then call
// scanRows(). putRgba() writes a band of rows without scanning, so its caller must scan afterwards
// or the spans are stale.
void Pixmap::reset(int width, int height) {
  w = std::max(0, width);
  h = std::max(0, height);
  blocks_.clear();
  starts_.assign(static_cast<std::size_t>(h), nullptr);
  rows.assign(static_cast<std::size_t>(h), Row{});
  if (w == 0) return;
  const std::size_t rowWords = static_cast<std::size_t>(w);
  // A row larger than a block still gets one to itself. Rows in different blocks are not adjacent
  // in memory, so pixels must be reached through row().
  const int perBlock =
      static_cast<int>(std::max<std::size_t>(1, kBlockBytes / (rowWords * sizeof(std::uint32_t))));
  for (int y = 0; y < h; y += perBlock) {
    const int n = std::min(perBlock, h - y);
    blocks_.push_back(std::make_unique<std::uint32_t[]>(rowWords * static_cast<std::size_t>(n)));
    for (int k = 0; k < n; ++k)
      starts_[static_cast<std::size_t>(y + k)] = blocks_.back().get() + rowWords * k;
  }
}

Pixmap::Pixmap(const Pixmap& other) {
  *this = other;
}

Pixmap& Pixmap::operator=(const Pixmap& other) {
  if (this == &other) return *this;
  reset(other.w, other.h);
  for (int y = 0; y < h; ++y) std::copy_n(other.row(y), w, row(y));
  // reset() blanked the spans; copying them saves a scan.
  rows = other.rows;
  return *this;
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
      // Alphas 0, 128, 255, 255, 64, 0 give ink [1, 5) and solid [2, 4). With no solid pixel the
      // solid run stays empty at x0.
      r.o0 = r.o1 = r.x0;
      for (int at = r.x0; at < r.x1;) {
        if ((p[at] >> 24) != 0xFF) {
          ++at;
          continue;
        }
        int end = at;
        while (end < r.x1 && (p[end] >> 24) == 0xFF) ++end;
        // Strictly longer, so the first of equal runs wins.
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

Pixmap Pixmap::fromArgb(const std::uint32_t* argb, int width, int height, int pitch) {
  Pixmap img;
  if (!argb) return img;
  img.reset(width, height);
  for (int y = 0; y < img.h; ++y) {
    // `pitch` counts pixels, not bytes.
    const std::uint32_t* src = argb + static_cast<std::ptrdiff_t>(y) * pitch;
    std::uint32_t* out = img.row(y);
    // Alpha is forced to 255 before scaling, so it comes out as itself while the colours are
    // premultiplied: 0x80FF0000 becomes 0x80800000.
    for (int x = 0; x < img.w; ++x) out[x] = scale(src[x] | 0xFF000000u, src[x] >> 24);
  }
  img.scanRows();
  return img;
}

Pixmap Pixmap::fromRgba(const std::uint8_t* rgba, int width, int height) {
  Pixmap img;
  if (!rgba) return img;
  img.reset(width, height);
  img.putRgba(0, rgba, img.h);
  img.scanRows();
  return img;
}

void Pixmap::putRgba(int y0, const std::uint8_t* rgba, int n) {
  for (int y = std::max(0, y0); y < std::min(h, y0 + n); ++y) {
    // Source rows count from y0 even when it is negative: with y0 = -2, row 0 reads the third
    // source row.
    const std::uint8_t* src = rgba + static_cast<std::size_t>(y - y0) * w * 4;
    std::uint32_t* out = row(y);
    for (int x = 0; x < w; ++x, src += 4) {
      const std::uint32_t rgb =
          (std::uint32_t{src[0]} << 16) | (std::uint32_t{src[1]} << 8) | src[2];
      out[x] = scale(rgb | 0xFF000000u, src[3]);
    }
  }
}

}  // namespace bride
