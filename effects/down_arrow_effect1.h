// Marks a second downward arrow for scene content; it has no behaviour of its
// own.
#pragma once

#include "platform/controller.h"

namespace bride {

class DownArrowEffect1 : public Controller {
 public:
  static constexpr std::string_view kType = "DownArrowEffect1";
};

void registerDownArrowEffect1(ControllerRegistry& reg);

}  // namespace bride
