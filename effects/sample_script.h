// Sets the integer parameter "Val" of ob's animation controller to 0 when it
// starts, and nothing after.
#pragma once

#include "platform/controller.h"

namespace bride {

class SampleScript : public Controller {
 public:
  static constexpr std::string_view kType = "SampleScript";
  ObjRef ob;  // carries the animation controller

  void start() override;
};

void registerSampleScript(ControllerRegistry& reg);

}  // namespace bride
