// Where the simulated ads' placeholders sit on the device screen, in device
// pixels (origin top left), so the renderer draws them and the window keeps
// taps on them away from the game; and the screen's cutout strips, which the
// renderer marks as the phone shows them.
#pragma once

#include "platform/media/pixel_types.h"

namespace bride {

class Engine;

struct AdPlaceholders {
  bool banner = false, mrec = false;
  bool fullScreen = false;  // an interstitial or a rewarded video covers everything
  FloatRect bannerRect{}, mrecRect{}, closeRect{};
  // The phone's cutout strips (empty on a screen without them).
  FloatRect topCutout{}, bottomCutout{};

  bool covers(float x, float y) const;
  bool onClose(float x, float y) const;
};
AdPlaceholders adPlaceholders(Engine& engine);

}  // namespace bride
