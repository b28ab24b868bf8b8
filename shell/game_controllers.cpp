/*
 * Registers the splash and loading controllers through a single call.
 */
#include "shell/game_controllers.h"

#include "shell/loading_script.h"
#include "shell/splash_script.h"

namespace bride {

void registerGameControllers(ControllerRegistry& reg) {
  registerSplashScript(reg);
  registerLoadingScript(reg);
}

}  // namespace bride
