// The mask spawner (the rule is at the top of the header).
#include "effects/final_scene.h"

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {

void FinalScene::AddMask(float x, float y) {
  log("Rect Start");
  // A missing sound is said and the stamp still goes down.
  if (GameObject* sound = engine().findActive("eatingsound"))
    sound->need<AudioSource>().play();
  else
    engine().reportError(describe(), "AddMask", "no active object named \"eatingsound\"");
  GameObject& mask = find("DepthMask");
  GameObject& stamp = engine().copy(mask, mask.parent());
  stamp.setPosition({x, y, 0});
  // Upright on screen, whatever its parent's turn.
  stamp.localRotation = {0, 0, mask.parent() ? -mask.parent()->rotation().z : 0};
}

void registerFinalScene(ControllerRegistry& reg) {
  reg.add<FinalScene>("FinalScene").handler("AddMask", &FinalScene::AddMask);
}

}  // namespace bride
