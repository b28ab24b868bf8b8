// Velmora_Random (contest/velmora_random.h), its popups and its way out: the
// "dress her first" message and the submit panel close, and Next leads on to
// the result screen.
#include "contest/velmora_random.h"
#include "platform/engine.h"
#include "platform/tweening.h"
#include "shell/game_manager.h"
#include "studio/velmora_dressup.h"

namespace bride {

void Velmora_Random::Ok_MPfun() {
  studio().Tap_Items();
  startRoutine("Ok_MPWait", Ok_MPWait());
}
void Velmora_Random::Cross_SPfun() {
  studio().Tap_Items();
  startRoutine("Cross_SPWait", Cross_SPWait());
}

Routine Velmora_Random::Ok_MPWait() {
  scaleTo(*MessagePanel, Vec3{0, 0, 0}, 0.4f, {.ease = Ease::Linear});
  co_await wait(0.4);
  MessagePanel->setActive(false);
}

Routine Velmora_Random::Cross_SPWait() {
  scaleTo(*SubmitPanel, Vec3{0, 0, 0}, 0.4f, {.ease = Ease::Linear});
  co_await wait(0.4);
  SubmitPanel->setActive(false);
  studio().DimScreen->setActive(false);
}

bool Velmora_Random::onBack() {
  GameObject* popup = engine().openModal();
  if (!popup) return false;
  if (popup == MessagePanel.get()) {
    callHandler("Ok_MPfun");
    return true;
  }
  if (popup == SubmitPanel.get()) {
    callHandler("Cross_SPfun");
    return true;
  }
  return false;
}

void Velmora_Random::NextBtn_fun() {
  studio().Tap_Items();
  GameManager::Instance().Scene_Name = "Selection";
  // The game's prizes come next, on the result screen; the theme board is
  // reached from there.
  engine().loadScene("Result");
}

}  // namespace bride
