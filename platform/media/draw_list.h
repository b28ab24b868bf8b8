// What a frame draws: every shown sprite, image, label, input field and
// playing particle effect of the scene tree, in drawing order, each with the
// scroll-view viewport (if any) that clips it.
#pragma once

#include <vector>

#include "platform/math.h"
#include "platform/media/pixel_types.h"

namespace bride {

class Component;
class Engine;
class GameObject;

struct DrawItem {
  int order;
  const GameObject* obj;
  const Component* c;
  int clip = -1;  // index in DrawList::clips, or none
};

struct DrawList {
  std::vector<DrawItem> items;
  // What the viewports of scroll views keep their descendants inside, in frame
  // pixels (nested viewports already cut down to the outer ones).
  std::vector<IntRect> clips;
};

// Fills `out` from the engine's tree, sorted by order with ties in tree order;
// `screen` maps world units to frame pixels.
void collectDrawList(Engine& engine, const Affine2& screen, DrawList& out);

}  // namespace bride
