// A door to a side screen (the rule is at the top of the header).
#include "shell/scene_door.h"

#include "platform/components.h"
#include "platform/engine.h"

namespace bride {

void SceneDoor::Open(std::string scene) {
  Sound->need<AudioSource>().play();
  engine().loadScene(scene);
}

void registerSceneDoor(ControllerRegistry& reg) {
  reg.add<SceneDoor>("SceneDoor")
      .field("Sound", &SceneDoor::Sound)
      .handler("Open", &SceneDoor::Open);
}

}  // namespace bride
