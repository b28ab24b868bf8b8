#include "shell/splash_script.h"

#include "platform/tweening.h"

namespace bride {

void SplashScript::start() {
  startRoutine("Opening", Opening());
}

Routine SplashScript::Opening() {
  engine().ads().initialize();  // not awaited: the menu opens on time regardless
  engine().input().multiTouch = false;
  scaleX(find("Bar"), 1, 4);
  co_await wait(4.2);
  engine().loadScene("MainMenu");
}

void registerSplashScript(ControllerRegistry& reg) {
  reg.add<SplashScript>("SplashScript");
}

}  // namespace bride
