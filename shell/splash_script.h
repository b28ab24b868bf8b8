// The splash screen: starts the ad service, fills the bar and opens the main menu.
#pragma once

#include "platform/controller.h"

namespace bride {

class SplashScript : public Controller {
 public:
  void start() override;
  // A screen the game passes through on its own: the back key is taken and
  // ignored, so it never quits the game without asking.
  bool onBack() override { return true; }

 private:
  Routine Opening();
};

void registerSplashScript(ControllerRegistry& reg);

}  // namespace bride
