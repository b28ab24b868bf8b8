// Short forms for starting tweens from game code: moveTo(bar, {0, 1}, 0.5),
// scaleX(bar, 1, 4), fade(card, 0, 0.3, Ease::Linear). Each returns the tween's
// id; a tween on an object that is gone does nothing.
#pragma once

#include <functional>

#include "platform/engine.h"
#include "platform/tween.h"

namespace bride {

// Packs an object, a property and the options into one TweenDesc and hands it to the engine's
// tween system, which does the stepping. The short forms differ only in property, axis mask and
// target vector, and all go through tweenProp. The start value is read once the delay is over, not
// at the call, so a delayed tween starts from wherever the object is by then.
struct TweenOptions {
  Ease ease = kDefaultEase;
  float delay = 0;
  // 0 counts as 1. With Yoyo and a duration above 0, 2 goes to the target and back, ending on the
  // start value.
  int loops = 1;
  LoopType loopType = LoopType::Restart;
  // Runs after the step that ends the tween, or inside the starting call when delay and duration
  // are both 0. A tween killed or replaced on all its axes drops it unrun.
  std::function<void()> onComplete;
  TimeBase clock = TimeBase::Game;  // Interface: a dialog's own, runs while it holds the game
};

inline TweenId tweenProp(GameObject& obj, TweenProp prop, std::uint8_t axes, Vec3 to,
                         float duration, TweenOptions opt = {}) {
  TweenDesc s;
  s.target = obj.id();
  s.prop = prop;
  s.axes = axes;
  s.to = to;
  s.duration = duration;
  s.delay = opt.delay;
  s.ease = opt.ease;
  s.loops = opt.loops;
  s.loopType = opt.loopType;
  s.clock = opt.clock;
  return obj.engine().tweens().start(s, std::move(opt.onComplete));
}

inline TweenId moveTo(GameObject& o, Vec3 world, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::Position, kXYZ, world, d, std::move(opt));
}
inline TweenId moveX(GameObject& o, float x, float d, TweenOptions opt = {}) {
  // The zeros are fillers: the kX mask keeps y and z as they are, so other tweens can drive them
  // meanwhile.
  return tweenProp(o, TweenProp::Position, kX, {x, 0, 0}, d, std::move(opt));
}
inline TweenId moveY(GameObject& o, float y, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::Position, kY, {0, y, 0}, d, std::move(opt));
}
inline TweenId localMoveTo(GameObject& o, Vec3 local, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::LocalPosition, kXYZ, local, d, std::move(opt));
}
inline TweenId localMoveX(GameObject& o, float x, float d, TweenOptions opt = {}) {
  // Shares ownership of x with moveX: whichever begins later takes it over.
  return tweenProp(o, TweenProp::LocalPosition, kX, {x, 0, 0}, d, std::move(opt));
}
inline TweenId localMoveY(GameObject& o, float y, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::LocalPosition, kY, {0, y, 0}, d, std::move(opt));
}
inline TweenId scaleTo(GameObject& o, Vec3 s, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::Scale, kXYZ, s, d, std::move(opt));
}
inline TweenId scaleTo(GameObject& o, float s, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::Scale, kXYZ, {s, s, s}, d, std::move(opt));
}
inline TweenId scaleX(GameObject& o, float x, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::Scale, kX, {x, 0, 0}, d, std::move(opt));
}
inline TweenId rotateTo(GameObject& o, Vec3 localEuler, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::Rotation, kXYZ, localEuler, d, std::move(opt));
}
inline TweenId fade(GameObject& o, float alpha, float d, TweenOptions opt = {}) {
  return tweenProp(o, TweenProp::Alpha, kX, {alpha, 0, 0}, d, std::move(opt));
}
inline TweenId fillTo(GameObject& o, float amount, float d, TweenOptions opt = {}) {
  // Without an Image nothing is written, yet the tween still runs its time and calls onComplete.
  return tweenProp(o, TweenProp::Fill, kX, {amount, 0, 0}, d, std::move(opt));
}

}  // namespace bride
