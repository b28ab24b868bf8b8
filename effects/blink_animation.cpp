#include "effects/blink_animation.h"

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {

void BlinkAnimation::start() {
  startRoutine("waitforAnim", waitforAnim());
}

void BlinkAnimation::statCardAnimation() {
  startRoutine("waitforAnim", waitforAnim());
}

void BlinkAnimation::repeatAnimation(std::string name) {
  startRoutine("repeatAnimation2", repeatAnimation2(std::move(name)));
}

Routine BlinkAnimation::waitforAnim() {
  // With no frames there is nothing to show; a looping run would otherwise
  // start over at once, for ever, without ever waiting.
  if (animArray.empty()) co_return;
  // Each frame is due a whole number of steps after the start rather than a
  // step after the frame before: a step that is not a whole number of display
  // frames would otherwise be rounded up every time, and the cycle would run
  // slower than content asks (a quick flicker by a fifth and more).
  const RoutineScheduler& clock = engine().routines();
  const double begun = clock.now();
  std::size_t shown = 0;
  do {
    for (std::size_t i = 0; i < animArray.size(); ++i) {
      ++shown;
      co_await wait(begun + static_cast<double>(shown) * time - clock.now());
      showSprite(object(), animArray[i]);
    }
  } while (loop);
}

Routine BlinkAnimation::repeatAnimation2(std::string name) {
  for (std::size_t i = animArray.size(); i-- > 0;) {
    co_await wait(time);
    showSprite(find(name), animArray[i]);
  }
}

const std::string& shownSprite(const GameObject& obj) {
  if (auto* s = obj.get<SpriteRenderer>()) return s->sprite;
  if (auto* i = obj.get<Image>()) return i->sprite;
  throw MissingThing("object \"" + obj.name() + "\" has no SpriteRenderer or Image");
}

void showSprite(GameObject& obj, std::string path) {
  if (auto* s = obj.get<SpriteRenderer>())
    s->sprite = std::move(path);
  else if (auto* i = obj.get<Image>())
    i->sprite = std::move(path);
  else
    throw MissingThing("object \"" + obj.name() + "\" has no SpriteRenderer or Image");
}

std::string_view spriteName(std::string_view path) {
  auto slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

void registerBlinkAnimation(ControllerRegistry& reg) {
  reg.add<BlinkAnimation>("BlinkAnimation")
      .sprites("animArray", &BlinkAnimation::animArray)
      .field("time", &BlinkAnimation::time)
      .field("loop", &BlinkAnimation::loop)
      .handler("repeatAnimation", &BlinkAnimation::repeatAnimation);
}

}  // namespace bride
