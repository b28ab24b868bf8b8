// Marks a button as one that scales when tapped; the helper attaches it at
// run time. It has no behaviour of its own.
#pragma once

#include "platform/controller.h"

namespace bride {

class ScaleBtnEffect : public Controller {
 public:
  static constexpr std::string_view kType = "ScaleBtnEffect";
};

void registerScaleBtnEffect(ControllerRegistry& reg);

}  // namespace bride
