// A one-off tilt for buttons: turns its object 5 degrees anticlockwise when it
// starts, and nothing after.
#pragma once

#include "platform/controller.h"

namespace bride {

class ButtonEffect : public Controller {
 public:
  static constexpr std::string_view kType = "ButtonEffect";
  static constexpr float kTilt = 5;
  void start() override;
};

void registerButtonEffect(ControllerRegistry& reg);

}  // namespace bride
