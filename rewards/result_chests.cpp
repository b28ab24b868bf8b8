// The chest room and the way out of the result screen: each of the three keys
// opens the chest it is used on, which hops, wobbles, drops open and sends its
// gems to the counter; a chest pressed once the keys are spent opens nothing.
// Then the arrow out, the home button and the curtain. Also the table that
// binds the screen's fields and handlers to content by name.
#include "platform/animation.h"
#include "platform/engine.h"
#include "platform/tweening.h"
#include "rewards/result_final_scene.h"
#include "shell/daily_tasks.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"
#include "studio/studio_parts.h"

namespace bride {
namespace {

constexpr int kKeys = 3;
constexpr std::size_t kChestTapSound = 13;
constexpr Vec3 kHomeScale{1.346779f, 1.392212f, 0};
constexpr float kChestWidth = 0.3251154f;

}  // namespace

void ResultFinal_Scene::ChestRoom_fun() {
  GameObject* pressed = engine().clickedControl();
  if (!pressed) throw MissingThing("no chest was pressed");
  GameObject& chest = *pressed;
  PrefStore& prefs = engine().prefs();
  log("start/" + std::to_string(noKey));
  // Every tap on a chest answers at once; its drop and its gems sound later.
  playSound(kChestTapSound);

  // What this press changes is stored at once, in one transaction: the key it
  // spends, the gems of the chest that key opens, and the chest task
  // counters. The chest's animation then shows what is already paid.
  const bool opens = noKey < kKeys;
  PrefChanges changes;
  if (opens) {
    GameObject* slot = chest.parent();
    if (!slot) throw MissingThing("chest \"" + chest.name() + "\" has no slot");
    const int reward = shownNumber(slot->child(2).need<Text>().text);
    changes.push_back({std::string(keys::KeyVal), PrefValue{kKeys - (noKey + 1)}});
    changes.push_back(
        {std::string(keys::GemsTotal), PrefValue{prefs.getInt(keys::GemsTotal) + reward}});
  }
  std::vector<std::string> counted;
  for (std::string_view key : {keys::ChestBox3, keys::Chests6})
    if (auto c = counterChange(prefs, key)) {
      counted.push_back(
          std::string(key == keys::ChestBox3 ? "Open 3 ChestBox=" : "Open 6 ChestBox=") +
          std::to_string(std::get<int>(*c->second)));
      changes.push_back(std::move(*c));
    }
  if (!commitChanges(*this, changes)) return;

  chest.need<Button>().setEnabled(false);
  if (opens) {
    // The key is this chest's from the press on, however fast the next
    // chests are pressed.
    const std::size_t k = static_cast<std::size_t>(noKey) + 1;
    GameObject& key = KeysObject->child(k);
    moveTo(key, chest.child(5).position(), 0.42f, {.ease = Ease::Linear});
    scaleTo(key, Vec3{0.5f, 0.5f, 0}, 0.42f, {.ease = Ease::Linear});
    KeysObject->child(k + kKeys).setActive(true);
    ++noKey;
    startRoutine("Wait_Key", Wait_Key(ObjRef(&chest), k));
  }
  for (const std::string& line : counted) log(line);
}

Routine ResultFinal_Scene::Wait_Key(ObjRef chestRef, std::size_t key) {
  co_await wait(0.47);
  KeysObject->child(key).setActive(false);
  // The counter at the top shows the keys left.
  showKeys();
  if (auto* anim = chestRef->get<Animator>()) anim->setEnabled(false);
  scaleTo(*chestRef, Vec3{kChestWidth, kChestWidth, 0}, 0.3f, {.ease = Ease::Linear});
  localMoveY(*chestRef, -118, 0.3f);
  co_await wait(0.3);
  rotateTo(*chestRef, {0, 0, -8}, 0.16f, {.ease = Ease::Linear});
  co_await wait(0.17);
  rotateTo(*chestRef, {0, 0, 0}, 0.05f, {.ease = Ease::Linear});
  co_await wait(0.08);
  rotateTo(*chestRef, {0, 0, 11}, 0.15f, {.ease = Ease::Linear});
  co_await wait(0.16);
  rotateTo(*chestRef, {0, 0, 0}, 0.08f, {.ease = Ease::Linear});
  co_await wait(0.12);
  // Squash and stretch before it drops.
  scaleTo(*chestRef, Vec3{kChestWidth, 0.2763481f, 0}, 0.17f, {.ease = Ease::Linear});
  co_await wait(0.22);
  scaleTo(*chestRef, Vec3{kChestWidth, 0.3673486f, 0}, 0.17f, {.ease = Ease::Linear});
  co_await wait(0.22);
  scaleTo(*chestRef, Vec3{kChestWidth, 0.2663481f, 0}, 0.17f, {.ease = Ease::Linear});
  co_await wait(0.22);
  scaleTo(*chestRef, Vec3{0.3496499f, 0.3496499f, 0}, 0.17f, {.ease = Ease::Linear});
  co_await wait(0.2);
  localMoveY(*chestRef, -193, 0.15f);
  playSound(8);
  co_await wait(0.2);
  chestRef->child(0).setActive(true);
  chestRef->child(4).setActive(false);
  co_await wait(0.4);
  ObjRef slotRef(chestRef->parent());
  chestRef->setActive(false);
  slotRef->child(1).setActive(true);
  slotRef->child(2).setActive(true);
  co_await wait(0.35);
  playSound(3);
  moveTo(slotRef->child(4), GemsBar->child(0).position(), 0.45f, {.ease = Ease::Linear});
  GemsChest(*chestRef);
  co_await wait(0.45);
  GemFly->need<ParticleEffect>().stop();
  showGemTotal();
}

// The gems were stored with the key at the press; this counts the chest as
// paid, which the per-frame check waits for.
void ResultFinal_Scene::GemsChest(GameObject& /*chest*/) {
  ++BoxNo;
}

void ResultFinal_Scene::CloseChestRoom() {
  playSound(5);
  moveX(*Arrow, ArrrowIn_Dummy->position().x, 0.5f, {.ease = Ease::Linear});
  for (GameObject* slot : TreasurePanel->children())
    if (auto* b = slot->child(0).get<Button>()) b->setEnabled(false);
}

void ResultFinal_Scene::Arrow_CloseBtn() {
  playSound(6);
  Arrow->setActive(false);
  ChestRoomm->setActive(false);
  KeysObject->setActive(false);
  Home_btn->setActive(true);
  scaleTo(*Home_btn, kHomeScale, 0.6f, {.ease = Ease::OutBack});
}

void ResultFinal_Scene::HomeBtn() {
  startRoutine("HomeBtn", Home_Wait());
}

Routine ResultFinal_Scene::Home_Wait() {
  playSound(7);
  co_await wait(0.15);
  playSound(4);
  Curtain->need<Animator>().setEnabled(true);
}

bool ResultFinal_Scene::onBack() {
  if (Home_btn && Home_btn->activeInHierarchy() && !engine().openModal()) callHandler("HomeBtn");
  return true;
}

void registerResultFinalScene(ControllerRegistry& reg) {
  using R = ResultFinal_Scene;
  reg.add<R>("ResultFinal_Scene")
      .field("ResultText", &R::ResultText)
      .field("User1Score", &R::User1Score)
      .field("User2Score", &R::User2Score)
      .field("DimScreen", &R::DimScreen)
      .field("TreasureBox", &R::TreasureBox)
      .field("Char1Avatar", &R::Char1Avatar)
      .field("Char2Avatar", &R::Char2Avatar)
      .field("UserName", &R::UserName)
      .field("Char2Name", &R::Char2Name)
      .field("WinScrAniamtor", &R::WinScrAniamtor)
      .field("ChestParticles", &R::ChestParticles)
      .field("ParticleTB", &R::ParticleTB)
      .field("GemsBar", &R::GemsBar)
      .field("KeyBar", &R::KeyBar)
      .field("DiamondWin", &R::DiamondWin)
      .field("KeyWin", &R::KeyWin)
      .field("LoadingText", &R::LoadingText)
      .field("BarLoading", &R::BarLoading)
      .field("LoadingObject", &R::LoadingObject)
      .field("Curtain", &R::Curtain)
      .field("Home_btn", &R::Home_btn)
      .field("CloseBtn", &R::CloseBtn)
      .field("WinObject", &R::WinObject)
      .field("ChestRoomm", &R::ChestRoomm)
      .field("TreasurePanel", &R::TreasurePanel)
      .field("KeysObject", &R::KeysObject)
      .field("WinKeyMove", &R::WinKeyMove)
      .field("GemFly", &R::GemFly)
      .field("Arrow", &R::Arrow)
      .field("SoundsObject", &R::SoundsObject)
      .field("ArrrowIn_Dummy", &R::ArrrowIn_Dummy)
      .field("GemsNo", &R::GemsNo)
      .field("GemsWin", &R::GemsWin)
      .field("helper", &R::helper)
      .field("helperKey", &R::helperKey)
      .field("val", &R::val)
      .field("RewardList", &R::RewardList)
      .field("StartIndex", &R::StartIndex)
      .field("noKey", &R::noKey)
      .field("val2", &R::val2)
      .field("BoxNo", &R::BoxNo)
      .handler("Dimfun", &R::Dimfun)
      .handler("GetGems_Btn", &R::GetGems_Btn)
      .handler("Keyfun", &R::Keyfun)
      .handler("CloseTB_fun", &R::CloseTB_fun)
      .handler("ChestRoom_fun", &R::ChestRoom_fun)
      .handler("Arrow_CloseBtn", &R::Arrow_CloseBtn)
      .handler("HomeBtn", &R::HomeBtn);
}

}  // namespace bride
