// How the lines of a text stack and centre, for every face: the rules the
// desktop's labels have always followed (SDL2_ttf's wrapped text with wrap
// width 0, centred), so the browser's faces lay text out the same way.
#include "art/glyphs.h"

#include <algorithm>

namespace bride::art {

std::vector<std::string> textLines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0;;) {
    const std::size_t nl = text.find('\n', at);
    lines.push_back(text.substr(at, nl == std::string::npos ? std::string::npos : nl - at));
    if (nl == std::string::npos || nl + 1 == text.size()) break;
    at = nl + 1;
  }
  return lines;
}

bool FontFace::render(const std::string& text, int outlinePx, GlyphMask& out, std::string& error) {
  const std::vector<std::string> lines = textLines(text);
  if (lines.size() == 1) {
    if (lines[0].empty()) {
      error = "there is no text to set";
      return false;
    }
    return renderLine(lines[0], outlinePx, out, error);
  }
  // Each line is set on its own; an empty one (or one of no width) only
  // takes its place in the stack.
  std::vector<GlyphMask> set(lines.size());
  int widest = 0, row = lineSkip();
  bool any = false;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    int w = 0;
    if (lines[i].empty() || !width(lines[i], w) || w <= 0) continue;
    if (!renderLine(lines[i], outlinePx, set[i], error)) return false;
    widest = std::max(widest, set[i].w);
    row = std::max(row, set[i].h);  // a line taller than the skip makes the last row taller
    any = true;
  }
  if (!any) {
    error = "there is no text to set";
    return false;
  }
  const int skip = lineSkip();
  out.w = widest;
  out.h = row + skip * static_cast<int>(lines.size() - 1);
  out.a.assign(static_cast<std::size_t>(out.w) * static_cast<std::size_t>(out.h), 0);
  for (std::size_t i = 0; i < set.size(); ++i) {
    const GlyphMask& m = set[i];
    // Each half rounded down on its own, as the desktop always centred.
    const int left = widest / 2 - m.w / 2, top = static_cast<int>(i) * skip;
    for (int y = 0; y < m.h && top + y < out.h; ++y)
      for (int x = 0; x < m.w && left + x < out.w; ++x) {
        std::uint8_t& d =
            out.a[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(out.w) +
                  static_cast<std::size_t>(left + x)];
        d = std::max(d, m.at(x, y));
      }
  }
  return true;
}

}  // namespace bride::art
