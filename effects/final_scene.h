// The mask spawner: each call stamps a copy of the scene's "DepthMask" object
// at a world point, with its sound ("eatingsound"). The henna corner stamps
// its patterns on the bride's hand with it.
#pragma once

#include "platform/controller.h"

namespace bride {

class FinalScene : public Controller {
 public:
  static constexpr std::string_view kType = "FinalScene";
  void AddMask(float x, float y);
};

void registerFinalScene(ControllerRegistry& reg);

}  // namespace bride
