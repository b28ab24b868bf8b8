// The mixing bowl: shows a list of mixing stages on a sprite one after
// another at a fixed interval, each with a little flip, fading the sprite in
// when it starts. Stopping keeps the stage reached, so the next start goes on
// from there. Once every stage has been shown, completing it sends the bowl
// off to the right and brings another object (the cone) in.
#pragma once

#include <string>
#include <vector>

#include "platform/controller.h"

namespace bride {

class BowlMixingAnimation : public Controller {
 public:
  static constexpr std::string_view kType = "BowlMixingAnimation";
  std::vector<std::string> animArray;  // the stages, in order
  int limit = 0;                       // the number of stages, counted at start
  int counterOfLimit = 0;              // stages shown so far
  bool Flag = true;                    // the stage timer is not running
  float waitInSeconds = 1;             // between stages
  std::string NameOfSprite;            // the object whose sprite shows the stages

  // Seconds of each half of the flip, and the waits before the bowl leaves
  // and the cone comes.
  static constexpr double kFlipHalf = 0.5;
  static constexpr float kFadeIn = 0.5f;
  static constexpr float kOutDelay = 2.0f;
  static constexpr float kInDelay = 2.5f;
  static constexpr float kOffScreenX = 20;

  void start() override;
  void StartAnimation();
  void StopAnimation();
  void ShakeLayer();
  void Animate();
  void CompleteAnimation(std::string outObj, std::string inObj, float inObjPosX, float inObjPosY,
                         float moveDuration);

 private:
  Routine layerFlip();
  RoutineId timer_;
};

void registerBowlMixingAnimation(ControllerRegistry& reg);

}  // namespace bride
