// Draws the ad placeholders and the screen's cutouts over a frame being
// composited, so a screenshot shows them as the window does.
#pragma once

#include "platform/media/compositor.h"
#include "platform/media/pixel_types.h"
#include "platform/media/sprite_store.h"

namespace bride {

class Engine;

struct AdPainter {
  Compositor& comp;
  SpriteStore& store;
  int frameW, frameH;  // the frame's size in pixels
  int devW, devH;      // the device screen the placeholders are measured on

  // `videoSeconds`: what is left of a showing rewarded video, negative for no
  // countdown.
  void draw(Engine& engine, double videoSeconds);
};

}  // namespace bride
