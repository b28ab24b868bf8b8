// Marks a downward arrow for scene content; it has no behaviour of its own.
#pragma once

#include "platform/controller.h"

namespace bride {

class DownArrowEffect : public Controller {
 public:
  static constexpr std::string_view kType = "DownArrowEffect";
};

void registerDownArrowEffect(ControllerRegistry& reg);

}  // namespace bride
