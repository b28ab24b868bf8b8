// Marks an avatar whose tap plays the contestant screen's avatar sound; it has
// no behaviour of its own.
#pragma once

#include "platform/controller.h"

namespace bride {

class AvatarSound : public Controller {
 public:
  static constexpr std::string_view kType = "AvatarSound";
};

void registerAvatarSound(ControllerRegistry& reg);

}  // namespace bride
