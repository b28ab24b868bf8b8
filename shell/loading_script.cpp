#include "shell/loading_script.h"

#include "platform/tweening.h"
#include "shell/game_manager.h"

namespace bride {
namespace {

struct Route {
  std::string_view sceneName, scene;
};

// Tested in order, first match wins, by exact (case-sensitive) equality.
constexpr Route kRoutes[] = {
    {"Selection", "Selection"},
    {"indianwedding", "IndianWedding"},
    {"indianfashion", "IndianFashionWedding"},
    {"topmodel", "TopModelDressup"},
    {"muslimgirl", "MuslimGirl"},
    {"superstylist", "SuperStylistFashion"},
    {"southindian", "SouthIndian"},
    {"royalprincess", "RoyalPrincessGirl"},
    // The roulette board's themes, each played in the studio that suits it
    // ("Hippie" needs the two-piece studio for its tops).
    {"Wedding", "IndianWedding"},
    {"Hippie", "SuperStylistFashion"},
    {"CoffeeParty", "IndianFashionWedding"},
    {"GymBunny", "TopModelDressup"},
    {"PartyMonster", "RoyalPrincessGirl"},
    {"BusyBee", "SouthIndian"},
};

// Where the player goes when Scene_Name names nothing we know: the theme
// board, rather than a loading screen that never ends.
constexpr std::string_view kFallbackScene = "Selection";

}  // namespace

std::string_view LoadingScript::routeFor(std::string_view sceneName) {
  for (const Route& r : kRoutes)
    if (r.sceneName == sceneName) return r.scene;
  return {};
}

void LoadingScript::start() {
  startRoutine("Opening", Opening());
}

Routine LoadingScript::Opening() {
  auto& ads = engine().ads();
  ads.showMrecBottom();
  engine().input().multiTouch = false;
  scaleX(find("Bar"), 1, 4.5f);
  co_await wait(4.3);
  ads.showInterstitial();  // not awaited
  co_await wait(0.2);
  const std::string& name = GameManager::Instance().Scene_Name;
  std::string_view scene = routeFor(name);
  if (scene.empty()) {
    log("Loading: Scene_Name \"" + name + "\" names no scene; opening " +
        std::string(kFallbackScene));
    scene = kFallbackScene;
  }
  engine().loadScene(scene);
  ads.hideMrec();
}

void registerLoadingScript(ControllerRegistry& reg) {
  reg.add<LoadingScript>("LoadingScript");
  reg.add<LoadingManager>("LoadingManager");
}

}  // namespace bride
