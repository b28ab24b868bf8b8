// The studio's two pages and its exit: Next hides the styling panels and
// brings in Back and Submit, Back returns; the exit popup leaves the theme for
// the theme board through the loading screen and holds the game while it is
// open; Rate opens the store page.
#include "platform/tweening.h"
#include "shell/game_manager.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {

namespace {

constexpr Vec3 kFullBodyPos{-0.41f, -1.66f, 0};
constexpr Vec3 kFullBodyScale{0.8f, 0.8f, 0};
constexpr Vec3 kSubmitShown{0.29f, -9.44f, 0};
constexpr Vec3 kSubmitHidden{0.29f, -14.45f, 0};
constexpr Vec3 kExitPopupOpen{0.9694799f, 0.8285662f, 1};
constexpr std::size_t kNavigationSound = 4;
constexpr std::size_t kRateSound = 5;

}  // namespace

void Velmora_Dressup::next_btn() {
  playSound(kNavigationSound);
  moveX(*SidePanels, MainSP_OutDummy->position().x, 0.6f, eased(Ease::Linear));
  const float outY = Bottom_OutDummy->position().y;
  for (std::size_t i = 0; i < MakeupPanel_ArrayMain.size(); ++i) {
    GameObject& panel = linkAt(MakeupPanel_ArrayMain, i, "MakeupPanel_ArrayMain");
    moveY(panel, outY, 0.3f, eased(Ease::Linear));
    panel.setActive(false);
  }
  startRoutine("next_wait", next_wait());
}

Routine Velmora_Dressup::next_wait() {
  co_await wait(0.3);
  localMoveTo(*CharObj, kFullBodyPos, 0.3f, eased(Ease::Linear));
  scaleTo(*CharObj, kFullBodyScale, 0.3f, eased(Ease::Linear));
  moveX(*next_button, Nextbutton_OutDummy->position().x, 0.3f, eased(Ease::Linear));
  co_await wait(0.3);
  moveX(*back_button, backbutton_InDummy->position().x, 0.3f, eased(Ease::Linear));
  localMoveTo(find("Submit_Button"), kSubmitShown, 0.3f, eased(Ease::OutBack));
}

void Velmora_Dressup::back_btn() {
  playSound(kNavigationSound);
  moveX(*SidePanels, MainSP_INDummy->position().x, 0.6f, eased(Ease::OutBounce));
  startRoutine("back_wait", back_wait());
}

Routine Velmora_Dressup::back_wait() {
  co_await wait(0.3);
  moveX(*back_button, backbutton_OutDummy->position().x, 0.3f, eased(Ease::Linear));
  localMoveTo(find("Submit_Button"), kSubmitHidden, 0.3f, eased(Ease::OutBack));
  moveX(*next_button, Nextbutton_InDummy->position().x, 0.3f, eased(Ease::Linear));
}

// The exit popup holds the game while it is open, so a contest under it
// waits for the player's answer; the popup itself opens on interface time.
void Velmora_Dressup::ExitPU_fun() {
  engine().holdForDialog(true);
  playSound(kNavigationSound);
  DimScreen->setActive(true);
  ExitPU->setActive(true);
  TweenOptions opening = eased(Ease::OutBack);
  opening.clock = TimeBase::Interface;
  scaleTo(*ExitPU, kExitPopupOpen, 0.45f, std::move(opening));
}

void Velmora_Dressup::Cross_Exitfun() {
  engine().holdForDialog(false);
  playSound(kNavigationSound);
  startRoutine("Cross_ExitWait", Cross_ExitWait());
}

Routine Velmora_Dressup::Cross_ExitWait() {
  scaleTo(*ExitPU, 0, 0.45f, eased(Ease::Linear));
  co_await wait(0.45);
  DimScreen->setActive(false);
}

void Velmora_Dressup::ExitOk() {
  playSound(kNavigationSound);
  GameManager::Instance().Scene_Name = "Selection";
  engine().loadScene("Loading");
}

void Velmora_Dressup::Rateus() {
  playSound(kRateSound);
  engine().device().openUrl(engine().device().storePage());
}

// The phone's back key closes the gem or no-video popup when one is up, as its
// OK would; otherwise it answers like the exit button, and closes the exit
// popup again when that is open. A popup of the contest's is the contest's
// to answer.
bool Velmora_Dressup::onBack() {
  if (GameObject* popup = engine().openModal()) {
    if (popup == PricePanel.get()) {
      callHandler("notenoughokbutton");
      return true;
    }
    if (popup == NoVideoPanel.get()) {
      callHandler("NoVideoAvailable");
      return true;
    }
    if (popup != ExitPU.get()) return false;
  }
  bool open = DimScreen && DimScreen->activeSelf();
  callHandler(open ? "Cross_Exitfun" : "ExitPU_fun");
  return true;
}

}  // namespace bride
