// The loading screen every road between the theme board and a theme passes
// through: shows its ads, fills the bar, and opens the scene the game record's
// Scene_Name names.
#pragma once

#include <string_view>

#include "platform/controller.h"

namespace bride {

class LoadingScript : public Controller {
 public:
  void start() override;
  // A screen the game passes through on its own: the back key is taken and
  // ignored, so it never quits the game without asking.
  bool onBack() override { return true; }

  // The scene a Scene_Name value routes to, by exact match; empty if none.
  static std::string_view routeFor(std::string_view sceneName);

 private:
  Routine Opening();
};

// Sits on the loading scene; it has no behaviour of its own.
class LoadingManager : public Controller {};

void registerLoadingScript(ControllerRegistry& reg);

}  // namespace bride
