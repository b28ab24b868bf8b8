// A door to a side screen that has its own way back (the lookbook): a button
// bound to Open, with the screen's name, clicks and opens it. The screen it
// opens goes back to the scene it came from.
#pragma once

#include <string>

#include "platform/controller.h"

namespace bride {

class SceneDoor : public Controller {
 public:
  static constexpr std::string_view kType = "SceneDoor";
  ObjRef Sound;  // the click

  void Open(std::string scene);
};

void registerSceneDoor(ControllerRegistry& reg);

}  // namespace bride
