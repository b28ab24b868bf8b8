// The background music: the first screen's music object is kept for the whole
// process and starts the music once; the copy every later screen brings along
// finds it there and removes itself, so the music never plays twice.
#pragma once

#include "platform/controller.h"

namespace bride {

class BgSoundScript : public Controller {
 public:
  void start() override;
};

void registerBgSoundScript(ControllerRegistry& reg);

}  // namespace bride
