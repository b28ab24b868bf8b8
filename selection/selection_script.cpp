// The theme strip and the seven theme handlers.
#include "selection/selection_script.h"

#include "platform/animation.h"
#include "platform/tweening.h"
#include "shell/game_manager.h"

namespace bride {

void SelectionScript::click() {
  find("ButtonSound").need<AudioSource>().play();
}

void SelectionScript::choose(std::string_view themeId) {
  click();
  GameManager::Instance().ThemeName = std::string(themeId);
  engine().loadScene("SelectionScreen");
}

void SelectionScript::indianwedding() {
  choose("indianwedding");
}
void SelectionScript::indianfashion() {
  choose("indianfashion");
}
void SelectionScript::topmodel() {
  choose("topmodel");
}
void SelectionScript::muslimgirl() {
  choose("muslimgirl");
}
void SelectionScript::superstylist() {
  choose("superstylist");
}
void SelectionScript::southindian() {
  choose("southindian");
}
void SelectionScript::royalprincess() {
  choose("royalprincess");
}

// The strip only steps from a resting stop, compared exactly: while a step is
// under way its x lies between stops, so presses during the slide are ignored.
void SelectionScript::stepStrip(int direction) {
  GameObject& strip = *theme;
  const float x = strip.localPosition.x;
  for (int k = 0; k <= kLastCard; ++k) {
    if (x != -kCardSpacing * static_cast<float>(k)) continue;
    const int to = k + direction;
    if (to < 0 || to > kLastCard) return;
    localMoveX(strip, -kCardSpacing * static_cast<float>(to), 0.3f, {.ease = Ease::InOutBack});
    return;
  }
}

void SelectionScript::nexttheme() {
  click();
  stepStrip(+1);
}
void SelectionScript::prevtheme() {
  click();
  stepStrip(-1);
}

void SelectionScript::Back_Btn() {
  click();
  engine().loadScene("MainMenu");
}

bool SelectionScript::onBack() {
  callHandler("Back_Btn");
  return true;
}

void registerSelectionScript(ControllerRegistry& reg) {
  reg.add<SelectionScript>("SelectionScript")
      .field("theme", &SelectionScript::theme)
      .handler("indianwedding", &SelectionScript::indianwedding)
      .handler("indianfashion", &SelectionScript::indianfashion)
      .handler("topmodel", &SelectionScript::topmodel)
      .handler("muslimgirl", &SelectionScript::muslimgirl)
      .handler("superstylist", &SelectionScript::superstylist)
      .handler("southindian", &SelectionScript::southindian)
      .handler("royalprincess", &SelectionScript::royalprincess)
      .handler("nexttheme", &SelectionScript::nexttheme)
      .handler("prevtheme", &SelectionScript::prevtheme)
      .handler("Back_Btn", &SelectionScript::Back_Btn);
}

}  // namespace bride
