// Sets the integer parameter "test" of ob's animation controller to 1 when it
// starts, and nothing after.
#pragma once

#include "platform/controller.h"

namespace bride {

class CheckScript : public Controller {
 public:
  static constexpr std::string_view kType = "CheckScript";
  ObjRef ob;  // carries the animation controller

  void start() override;
};

void registerCheckScript(ControllerRegistry& reg);

}  // namespace bride
