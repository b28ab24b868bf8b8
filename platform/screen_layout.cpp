// The safe area, the camera fitted to it, and anchored objects placed in it.
#include "platform/screen_layout.h"

#include <algorithm>
#include <cmath>

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {
namespace {

// How much larger than `reach` (the sprite's reach from its origin toward a
// screen edge, world units) it must be to get `gap` away; 1 when it already does
// or cannot (a sprite with nothing on that side of its origin).
float stretchFor(float reach, float gap) {
  return reach > 1e-4f && gap > reach ? gap / reach : 1;
}

}  // namespace

Edges safeAreaPixels(int width, int height, Insets cutout, float bannerHeight) {
  const float w = static_cast<float>(width), h = static_cast<float>(height);
  Edges e{cutout.left, h - cutout.bottom, w - cutout.right,
          cutout.top + std::max(0.f, bannerHeight)};
  // Strips that leave nothing are not believed: the whole screen is used.
  if (!(e.right - e.left >= 1) || !(e.bottom - e.top >= 1)) e = {0, h, w, 0};
  return e;
}

Edges ScreenLayout::safeWorld() const {
  const Vec3 lb = camera_.screenToWorld({safePx_.left, safePx_.bottom, 0});
  const Vec3 rt = camera_.screenToWorld({safePx_.right, safePx_.top, 0});
  return {lb.x, lb.y, rt.x, rt.y};
}

Edges ScreenLayout::screenWorld() const {
  const Device& d = engine_.device();
  const Vec3 lb = camera_.screenToWorld({0, static_cast<float>(d.height), 0});
  const Vec3 rt = camera_.screenToWorld({static_cast<float>(d.width), 0, 0});
  return {lb.x, lb.y, rt.x, rt.y};
}

void ScreenLayout::update() {
  refit();
}

bool ScreenLayout::refit() {
  const Device& d = engine_.device();
  const Edges px = safeAreaPixels(std::max(1, d.width), std::max(1, d.height), d.cutout(),
                                  engine_.ads().topBannerHeight(d.width, d.height));
  if (fitted_ && px == safePx_) return false;
  safePx_ = px;
  fitted_ = true;
  // The frame as large as it fits, centred in the safe area.
  camera_.pixelsPerUnit = std::min(px.width() / frameW_, px.height() / frameH_);
  camera_.origin = {(px.left + px.right) / 2, (px.top + px.bottom) / 2, 0};
  for (GameObject* root : engine_.objects().roots()) placeTree(*root);
  return true;
}

void ScreenLayout::placeNew(const std::vector<GameObject*>& roots) {
  if (refit()) return;
  for (GameObject* root : roots) placeTree(*root);
}

void ScreenLayout::placeTree(GameObject& root) {
  // Parents first, so a child's cover is measured where its parent now stands.
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    if (o->destroyed()) continue;
    if (auto* a = o->get<Anchor>()) placeOne(*o, *a);
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it) stack.push_back(*it);
  }
}

void ScreenLayout::placeOne(GameObject& obj, Anchor& anchor) {
  const Edges safe = safeWorld();
  Vec3 shift;
  if (anchor.horizontal == Anchor::Horizontal::Left) shift.x = safe.left + frameW_ / 2;
  if (anchor.horizontal == Anchor::Horizontal::Right) shift.x = safe.right - frameW_ / 2;
  if (anchor.vertical == Anchor::Vertical::Top) shift.y = safe.top - frameH_ / 2;
  if (anchor.vertical == Anchor::Vertical::Bottom) shift.y = safe.bottom + frameH_ / 2;
  if (!(shift == anchor.shift_)) {
    obj.setPosition(obj.position() + (shift - anchor.shift_));
    anchor.shift_ = shift;
  }
  if (!anchor.cover) return;
  const std::string* sprite = nullptr;
  if (auto* s = obj.get<SpriteRenderer>())
    sprite = &s->sprite;
  else if (auto* i = obj.get<Image>())
    sprite = &i->sprite;
  SpriteExtent box;
  if (!sprite || !engine_.content().spriteExtent(*sprite, box)) {
    // Without a sprite, what it catches taps with (a shield over the screen).
    Vec3 size;
    if (auto* c = obj.get<BoxCollider>())
      size = c->size;
    else if (auto* r = obj.get<Rect>())
      size = r->size;
    else
      return;
    box = {-size.x / 2, -size.y / 2, size.x / 2, size.y / 2};
  }
  // Measured at the size content gave it, before any cover scale.
  const Vec3 at = obj.position();
  const Vec3 scale = obj.lossyScale();
  const float sx = std::abs(scale.x) / anchor.scaled_, sy = std::abs(scale.y) / anchor.scaled_;
  const Edges screen = screenWorld();
  float k = 1;
  k = std::max(k, stretchFor(-box.x0 * sx, at.x - screen.left));
  k = std::max(k, stretchFor(box.x1 * sx, screen.right - at.x));
  k = std::max(k, stretchFor(-box.y0 * sy, at.y - screen.bottom));
  k = std::max(k, stretchFor(box.y1 * sy, screen.top - at.y));
  if (k != anchor.scaled_) {
    const float f = k / anchor.scaled_;
    obj.localScale = {obj.localScale.x * f, obj.localScale.y * f, obj.localScale.z};
    anchor.scaled_ = k;
  }
}

}  // namespace bride
