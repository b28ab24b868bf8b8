// The mixing bowl (the rules are at the top of the header).
#include "effects/bowl_mixing_animation.h"

#include "effects/blink_animation.h"
#include "effects/drag.h"
#include "platform/components.h"
#include "platform/tweening.h"

namespace bride {

// Steps a named sprite through a list of frames on a repeating timer and, once the last frame has
// been shown, lets one object be moved away and another brought in. Starting the component resets
// the counter and takes the limit from the number of frames. The counter survives a stop, so the
// next StartAnimation carries on from the frame reached, and CompleteAnimation does nothing until
// counter and limit are equal.
void BowlMixingAnimation::start() {
  counterOfLimit = 0;
  Flag = true;
  limit = static_cast<int>(animArray.size());
}

// Flag is true while no timer is running, so a second call cannot start another timer beside the
// first.
void BowlMixingAnimation::StartAnimation() {
  if (!Flag) return;
  // Found first, so a missing object leaves no timer running behind it.
  GameObject& shown = find(NameOfSprite);
  timer_ = invokeRepeating("Animate", waitInSeconds, waitInSeconds, [this] { Animate(); });
  fade(shown, 1, kFadeIn);
  Flag = false;
}

void BowlMixingAnimation::Animate() {
  if (counterOfLimit >= limit) return;  // the timer runs on until stopped
  showSprite(find(NameOfSprite), animArray[static_cast<std::size_t>(counterOfLimit)]);
  startRoutine("layerFlip", layerFlip());
  ++counterOfLimit;
}

void BowlMixingAnimation::StopAnimation() {
  stopRoutine(timer_);
  timer_ = {};
  Flag = true;
}

void BowlMixingAnimation::ShakeLayer() {
  startRoutine("layerFlip", layerFlip());
}

// Mirrors the sprite for one kFlipHalf and then restores it. The object is looked up again after
// each wait rather than held across it.
Routine BowlMixingAnimation::layerFlip() {
  co_await wait(kFlipHalf);
  find(NameOfSprite).need<SpriteRenderer>().flipX = true;
  co_await wait(kFlipHalf);
  find(NameOfSprite).need<SpriteRenderer>().flipX = false;
}

void BowlMixingAnimation::CompleteAnimation(std::string outObj, std::string inObj, float inObjPosX,
                                            float inObjPosY, float moveDuration) {
  if (counterOfLimit != limit) return;
  GameObject& out = find(outObj);
  GameObject& in = find(inObj);
  // Removing the drag first keeps it from acting on the object while the tween moves it.
  if (auto* drag = out.get<Drag>()) engine().destroy(*drag);
  moveTo(out, Vec3{kOffScreenX, out.position().y, 0}, moveDuration, {.delay = kOutDelay});
  localMoveTo(in, Vec3{inObjPosX, inObjPosY, 0}, moveDuration, {.delay = kInDelay});
}

void registerBowlMixingAnimation(ControllerRegistry& reg) {
  using B = BowlMixingAnimation;
  reg.add<B>("BowlMixingAnimation")
      .sprites("animArray", &B::animArray)
      .field("limit", &B::limit)
      .field("counterOfLimit", &B::counterOfLimit)
      .field("Flag", &B::Flag)
      .field("waitInSeconds", &B::waitInSeconds)
      .field("NameOfSprite", &B::NameOfSprite)
      .handler("StartAnimation", &B::StartAnimation)
      .handler("StopAnimation", &B::StopAnimation)
      .handler("ShakeLayer", &B::ShakeLayer)
      .handler("Animate", &B::Animate)
      .handler("CompleteAnimation", &B::CompleteAnimation);
}

}  // namespace bride
