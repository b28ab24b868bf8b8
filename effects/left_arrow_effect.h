// Marks a left-pointing arrow for scene content; it has no behaviour of its
// own.
#pragma once

#include "platform/controller.h"

namespace bride {

class LeftArrowEffect : public Controller {
 public:
  static constexpr std::string_view kType = "LeftArrowEffect";
};

void registerLeftArrowEffect(ControllerRegistry& reg);

}  // namespace bride
