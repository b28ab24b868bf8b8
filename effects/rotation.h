// A one-off tilt: turns its object 5 degrees anticlockwise when it starts, and
// nothing after.
#pragma once

#include "platform/controller.h"

namespace bride {

class Rotation : public Controller {
 public:
  static constexpr std::string_view kType = "Rotation";
  static constexpr float kTilt = 5;
  void start() override;
};

void registerRotation(ControllerRegistry& reg);

}  // namespace bride
