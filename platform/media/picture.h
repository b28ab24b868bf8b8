// A painted picture as the renderer keeps it: only the rectangle that has
// ink (a wardrobe layer covers a small part of the figure's frame), the
// smaller copies, each half the size of the one before, that it is drawn
// from when it is shown smaller than it was painted, and ready copies at the
// exact sizes it stands still at, so a full redraw only blends them.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <map>

#include "platform/media/compositor.h"

namespace bride {

struct Picture {
  // The inked rectangle of the painting: `img` is its pixels, placed at
  // (ox, oy) in a painting fullW x fullH pixels large.
  Pixmap img;
  int ox = 0, oy = 0, fullW = 0, fullH = 0;

  bool empty() const { return fullW <= 0 || fullH <= 0; }
  // Level 0 is `img`; level n is half the size of level n - 1, made when first
  // asked for. Levels stop at a pixel across.
  const Pixmap& level(int n);
  int levelCount() const { return 1 + static_cast<int>(levels_.size()); }
  // Bytes held in pixels, every level made counted (ready copies are not).
  long long bytes() const;

  // A ready copy is known by how it is shown: its level, the four numbers of
  // its pixel matrix in 1/4096ths, its crop likewise, and its tint.
  using CopyKey = std::array<int, 7>;
  struct Copy {
    Pixmap img;
    std::uint64_t asked = 0;  // the last frame that showed it this way
    bool made = false;
  };
  // The copy slot for `key`, marked as asked for on `frame`.
  Copy& copy(const CopyKey& key, std::uint64_t frame, std::uint64_t& previous);
  // Drops the copies not asked for since `frame`; returns the pixels left in copies.
  long long forgetCopies(std::uint64_t frame);

  // Cut to its ink; `all` may be a part of a painting fullW x fullH pixels
  // large placed at (x, y) in it (the rest of the painting shows clear).
  static Picture inked(Pixmap all, int x = 0, int y = 0, int fullW = 0, int fullH = 0);
  // As it is, clear margins and all (a label, whose box is its layout).
  static Picture whole(Pixmap img);

 private:
  std::deque<Pixmap> levels_;       // levels 1, 2, ...; a deque, so queued draws keep theirs
  std::map<CopyKey, Copy> copies_;  // a map, so queued draws keep theirs too
};

// Each pixel of `out` the mean of a 2x2 block of `in` (premultiplied, so clear
// texels do not darken the edges); an odd last row or column is its own block.
Pixmap halved(const Pixmap& in);

}  // namespace bride
