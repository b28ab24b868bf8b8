// Marks a right-pointing arrow for scene content; it has no behaviour of its
// own.
#pragma once

#include "platform/controller.h"

namespace bride {

class RightArrow : public Controller {
 public:
  static constexpr std::string_view kType = "RightArrow";
};

void registerRightArrow(ControllerRegistry& reg);

}  // namespace bride
