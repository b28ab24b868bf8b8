// The frame blink: steps a sprite through a list of frames, once or in a loop,
// and can play the frames backwards once on another object. The contestant
// screen switches it on to make the opponent's icon flicker and destroys it to
// stop the flicker on whatever frame is showing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/controller.h"

namespace bride {

class BlinkAnimation : public Controller {
 public:
  static constexpr std::string_view kType = "BlinkAnimation";
  std::vector<std::string> animArray;  // the frames (sprite paths)
  float time = 0.5f;                   // seconds each frame waits before it shows
  bool loop = false;

  void start() override;
  // Plays the frames backwards, once, on the scene object named `name`.
  void repeatAnimation(std::string name);

 protected:
  // Another forward run beside any that is running; nothing in the game calls it.
  void statCardAnimation();

 private:
  Routine waitforAnim();
  Routine repeatAnimation2(std::string name);
};

// The sprite an object shows: its sprite renderer's, else its image's.
const std::string& shownSprite(const GameObject& obj);
// Puts a sprite on an object's sprite renderer, else on its image.
void showSprite(GameObject& obj, std::string path);
// "NewAvatar/Avatar_3" -> "Avatar_3": the name a sprite is stored under.
std::string_view spriteName(std::string_view path);

void registerBlinkAnimation(ControllerRegistry& reg);

}  // namespace bride
