// Writes a frame (0xAARRGGBB words, row-major, the alpha ignored) as an 8-bit
// RGB PNG file.
#pragma once

#include <cstdint>
#include <string>

namespace bride {

// `pixels` holds w x h words, rows w words apart. Screenshots favour speed
// over size. On failure returns false and says why in `error`.
bool writePng(const std::uint32_t* pixels, int w, int h, const std::string& path,
              std::string& error);

}  // namespace bride
