// The splash screen: starts the ad service, fills the bar and opens the main menu.
#pragma once

#include "platform/controller.h"

namespace bride {

class SplashScript : public Controller {
 public:
  void start() override;

 private:
  Routine Opening();
};

void registerSplashScript(ControllerRegistry& reg);

}  // namespace bride
