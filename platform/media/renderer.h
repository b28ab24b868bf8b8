// Drawing a scene: the frame drawer (platform/media/frame_drawer.h) composes
// every frame with the game's own compositor (platform/media/compositor.h) on
// a few threads into a plain buffer; the window uploads its changed rows to
// the screen, and headless screenshots write it out as a PNG. Both share this
// code, so a screenshot is laid out exactly as the window shows it.
#pragma once

#include <string>

#include "platform/media/ad_placeholders.h"
#include "platform/media/frame_drawer.h"
#include "platform/media/pixel_types.h"

namespace bride {

class Engine;

// What shows behind every scene where nothing is drawn.
inline constexpr Rgba8 kSceneBackground{255, 250, 252, 255};

// Renders the current frame headless at the device's screen size times
// `scale` (in (0, 1]: a smaller picture of the same screen) and writes it as
// a PNG. On failure returns false and says why in `error`.
bool writeScreenshot(Engine& engine, const std::string& path, std::string& error, float scale = 1);

}  // namespace bride
