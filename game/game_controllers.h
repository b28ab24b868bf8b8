// Every controller type of the game, registered by name for content to place.
#pragma once

#include "platform/controller.h"

namespace bride {

void registerGameControllers(ControllerRegistry& reg);

}  // namespace bride
