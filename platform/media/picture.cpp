// Ink cropping and the halved levels of a picture.
#include "platform/media/picture.h"

#include <algorithm>
#include <cstdint>

namespace bride {

// Cuts paintings to their ink and keeps the smaller versions they are drawn from. inked() or
// whole() makes the picture, level() extends the chain of halved images on demand, and copy()
// stamps a slot with the frame number that forgetCopies() later compares. New pixels are followed
// by scanRows(), since cropping reads the row spans and not the pixels.
Pixmap halved(const Pixmap& in) {
  Pixmap out;
  out.reset(std::max(1, (in.w + 1) / 2), std::max(1, (in.h + 1) / 2));
  for (int y = 0; y < out.h; ++y) {
    // The clamp repeats the last row or column of an odd size: a width of 5 gives 3, and x = 2
    // reads column 4 twice.
    const std::uint32_t* r0 = in.row(std::min(2 * y, in.h - 1));
    const std::uint32_t* r1 = in.row(std::min(2 * y + 1, in.h - 1));
    std::uint32_t* o = out.row(y);
    for (int x = 0; x < out.w; ++x) {
      const int x0 = std::min(2 * x, in.w - 1), x1 = std::min(2 * x + 1, in.w - 1);
      const std::uint32_t p[4] = {r0[x0], r0[x1], r1[x0], r1[x1]};
      std::uint32_t v = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        std::uint32_t sum = 2;  // rounds to nearest
        for (std::uint32_t q : p) sum += (q >> shift) & 0xFF;
        v |= (sum / 4) << shift;
      }
      o[x] = v;
    }
  }
  out.scanRows();
  return out;
}

const Pixmap& Picture::level(int n) {
  if (n <= 0) return img;
  while (static_cast<int>(levels_.size()) < n) {
    const Pixmap& last = levels_.empty() ? img : levels_.back();
    // Halving a 1x1 image gives 1x1 again, so without this stop the chain would grow to any n
    // asked for.
    if (last.w <= 1 && last.h <= 1) break;
    levels_.push_back(halved(last));
  }
  // A level past the end of the chain gives the smallest one made.
  return levels_.empty() ? img
                         : levels_[static_cast<std::size_t>(std::min<int>(n, levels_.size())) - 1];
}

long long Picture::bytes() const {
  long long n = img.bytes();
  for (const Pixmap& l : levels_) n += l.bytes();
  return n;
}

Picture::Copy& Picture::copy(const CopyKey& key, std::uint64_t frame, std::uint64_t& previous) {
  Copy& c = copies_[key];
  // Read before the stamp is overwritten; a new slot reports 0.
  previous = c.asked;
  c.asked = frame;
  return c;
}

long long Picture::forgetCopies(std::uint64_t frame) {
  // Copies asked for on `frame` itself stay.
  std::erase_if(copies_, [frame](const auto& kv) { return kv.second.asked < frame; });
  long long n = 0;
  for (const auto& [key, c] : copies_) n += c.img.bytes() / 4;
  return n;
}

Picture Picture::whole(Pixmap img) {
  Picture p;
  p.fullW = img.w;
  p.fullH = img.h;
  p.img = std::move(img);
  return p;
}

Picture Picture::inked(Pixmap all, int x, int y, int fullW, int fullH) {
  Picture p;
  // Full sizes are still 0 here, so the result counts as empty().
  if (all.empty()) return p;
  p.fullW = fullW > 0 ? fullW : all.w;
  p.fullH = fullH > 0 ? fullH : all.h;
  // The columns start inside out, so the first inked row sets both. `all` must have been scanned
  // already.
  int y0 = 0, y1 = all.h, x0 = all.w, x1 = 0;
  while (y0 < y1 &&
         all.rows[static_cast<std::size_t>(y0)].x1 <= all.rows[static_cast<std::size_t>(y0)].x0)
    ++y0;
  while (y1 > y0 && all.rows[static_cast<std::size_t>(y1 - 1)].x1 <=
                        all.rows[static_cast<std::size_t>(y1 - 1)].x0)
    --y1;
  for (int y = y0; y < y1; ++y) {
    const Pixmap::Row& r = all.rows[static_cast<std::size_t>(y)];
    if (r.x1 <= r.x0) continue;
    x0 = std::min(x0, r.x0);
    x1 = std::max(x1, r.x1);
  }
  if (y0 >= y1 || x0 >= x1) {
    // Nothing to show: one clear pixel keeps its size and place.
    p.img.reset(1, 1);
    p.img.scanRows();
    return p;
  }
  p.ox = x + x0;
  p.oy = y + y0;
  if (x0 == 0 && y0 == 0 && x1 == all.w && y1 == all.h) {
    // Ink reaching all four edges needs no crop, so the pixels are moved, not copied.
    p.img = std::move(all);
    return p;
  }
  p.img.reset(x1 - x0, y1 - y0);
  for (int y = y0; y < y1; ++y) std::copy_n(all.row(y) + x0, x1 - x0, p.img.row(y - y0));
  p.img.scanRows();
  return p;
}

}  // namespace bride
