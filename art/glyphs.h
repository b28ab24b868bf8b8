// The game's faces set as coverage masks, for the painter's labels and the
// renderer's text. A face sets one line at a time; how lines stack and centre
// is laid out here, once, for every face. The desktop sets lines with SDL2_ttf
// (art/glyphs_ttf.cpp), the browser with stb_truetype (art/glyphs_stb.cpp),
// whose metrics follow the desktop's so that a label lands in the same place.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "art/fonts.h"

namespace bride::art {

// 8-bit coverage, row-major, w x h.
struct GlyphMask {
  int w = 0, h = 0;
  std::vector<std::uint8_t> a;

  std::uint8_t at(int x, int y) const {
    return a[static_cast<std::size_t>(y) * static_cast<std::size_t>(w) +
             static_cast<std::size_t>(x)];
  }
};

// The lines of `text`, split at '\n'; a last '\n' ends the last line rather
// than starting an empty one.
std::vector<std::string> textLines(const std::string& text);

// One face at one size. Not shared between threads without a lock.
class FontFace {
 public:
  virtual ~FontFace() = default;
  // Opens `face` at `px` pixels to the em, with this build's own setter; null,
  // with the reason in `error`, when the font cannot be had.
  static std::unique_ptr<FontFace> open(Face face, int px, std::string& error);

  virtual void setSize(int px) = 0;
  // Pixels from the top of a line's box to its baseline.
  virtual int ascent() const = 0;
  // Pixels from the top of one line's box to the top of the next.
  virtual int lineSkip() const = 0;
  // The width of the box of one line of `line`; false when it cannot be set.
  virtual bool width(const std::string& line, int& w) = 0;

  // Sets `text`: one line as its box (the pen starts at the box's left, the
  // baseline is ascent() down), several lines ('\n' between) stacked
  // lineSkip() apart and centred on the widest, each box starting at
  // widest / 2 - its width / 2. With `outlinePx` > 0 it sets the letters'
  // contour instead, stroked that many pixels to each side (a ring, hollow
  // where the letters are thicker than two strokes): the mask is then
  // `outlinePx` larger on every side, so laid `outlinePx` up and left of the
  // plain one it rings its letters. False, with the reason in `error`, when
  // there is nothing to set or it cannot be set.
  bool render(const std::string& text, int outlinePx, GlyphMask& out, std::string& error);

 protected:
  // One line (no '\n'), as render() says, into a mask of exactly its box.
  virtual bool renderLine(const std::string& line, int outlinePx, GlyphMask& out,
                          std::string& error) = 0;
};

// The two setters, on a font file: SDL2_ttf (the desktop's FontFace::open,
// art/glyphs_ttf.cpp) and stb_truetype (the browser's, art/glyphs_stb.cpp,
// opened by web/src/fonts_web.cpp). Null, with the reason, when the file
// cannot be opened as a font.
std::unique_ptr<FontFace> openTtfFace(const std::string& file, int px, std::string& error);
std::unique_ptr<FontFace> openStbFace(const std::string& file, int px, std::string& error);

}  // namespace bride::art
