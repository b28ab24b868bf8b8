// The main menu's opening, its buttons and its quit popup.
#include "shell/main_menu.h"

#include "effects/helper.h"
#include "platform/animation.h"
#include "platform/tweening.h"
#include "shell/game_manager.h"

namespace bride {

void MainMenu::start() {
  startRoutine("Opening", Opening());
}

Routine MainMenu::Opening() {
  engine().ads().showTopBanner();  // never hidden: it stays for the whole menu
  engine().input().multiTouch = false;
  GameManager::Instance().Scene_Name = "MainMenu";
  co_await wait(0.1);
  ModelAnimation->need<Animator>().setEnabled(true);
  co_await wait(1);
  scaleTo(find("Play"), Vec3{1, 1, 0}, 0.2f, {.ease = Ease::OutBack});
  co_await wait(0.2);
  find("Play").child(0).need<SpriteRenderer>().setEnabled(true);
  co_await wait(0.5);
}

void MainMenu::Play_Btn() {
  find("Button_Sound").need<AudioSource>().play();
  startRoutine("Play_Btn", PlayWait());
}

Routine MainMenu::PlayWait() {
  co_await wait(0.2);
  PlayBtn->need<Button>().setEnabled(false);
  GameManager& record = GameManager::Instance();
  record.Scene_Name = "Selection";
  record.showAd = false;
  engine().loadScene("Loading");
}

// The links go through the menu's helper, whose addresses are the device's
// settings unless the scene gives others.
Helper& MainMenu::links() {
  find("Button_Sound").need<AudioSource>().play();
  if (auto* h = engine().findController<Helper>()) return *h;
  throw MissingThing("no active Helper in the scene");
}

void MainMenu::Rateus() {
  links().CallBackRateLink();
}
void MainMenu::MoreGames() {
  links().CallBackMoreLink();
}
void MainMenu::privacy() {
  links().CallBackPolicyLink();
}

void MainMenu::QuitPU_fun() {
  find("Button_Sound").need<AudioSource>().play();
  stopRoutine(closing_);
  DimScreen->setActive(true);
  QuitPU->setActive(true);
  scaleTo(*QuitPU, Vec3{1, 1, 1}, kQuitPopupTime, {.ease = Ease::OutBack});
}

void MainMenu::Cross_Quitfun() {
  find("Button_Sound").need<AudioSource>().play();
  closing_ = startRoutine("Cross_QuitWait", Cross_QuitWait());
}

Routine MainMenu::Cross_QuitWait() {
  scaleTo(*QuitPU, 0, kQuitPopupTime, {.ease = Ease::Linear});
  co_await wait(kQuitPopupTime);
  QuitPU->setActive(false);
  DimScreen->setActive(false);
}

void MainMenu::QuitOk() {
  find("Button_Sound").need<AudioSource>().play();
  engine().requestQuit();
}

// The menu is the first screen: the back key would leave the game, so it asks
// first, and a second press closes the question again.
bool MainMenu::onBack() {
  if (!QuitPU || !DimScreen) return false;
  callHandler(DimScreen->activeSelf() ? "Cross_Quitfun" : "QuitPU_fun");
  return true;
}

void registerMainMenu(ControllerRegistry& reg) {
  reg.add<MainMenu>("MainMenu")
      .field("ModelAnimation", &MainMenu::ModelAnimation)
      .field("PlayBtn", &MainMenu::PlayBtn)
      .field("ShineParticles", &MainMenu::ShineParticles)
      .field("QuitPU", &MainMenu::QuitPU)
      .field("DimScreen", &MainMenu::DimScreen)
      .handler("Play_Btn", &MainMenu::Play_Btn)
      .handler("Rateus", &MainMenu::Rateus)
      .handler("MoreGames", &MainMenu::MoreGames)
      .handler("privacy", &MainMenu::privacy)
      .handler("QuitPU_fun", &MainMenu::QuitPU_fun)
      .handler("Cross_Quitfun", &MainMenu::Cross_Quitfun)
      .handler("QuitOk", &MainMenu::QuitOk);
}

}  // namespace bride
