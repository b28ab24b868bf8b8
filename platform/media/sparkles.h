// The glints that particle effects scatter: one soft four-pointed picture,
// the palettes they are tinted from, and a stable hash that places each glint
// the same way on every frame.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/media/compositor.h"
#include "platform/media/pixel_types.h"

namespace bride {

// A number in [0, 1] that depends only on its three arguments.
float sparkleHash(std::uint32_t a, std::uint32_t b, std::uint32_t c);
// The colours of a named palette ("gold", "white", "blue", "rainbow", else pink).
std::vector<Rgba8> sparkleColors(std::string_view palette);
// A soft four-pointed glint, white, `n` pixels square.
Pixmap makeSparkle(int n);

}  // namespace bride
