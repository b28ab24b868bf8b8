// Unlocking premium items: paying the shown price in gems, or watching a
// rewarded video. Unlocks are stored per theme and never taken back.
#include "platform/tweening.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {

void Velmora_Dressup::buy_item(GameObject* item) {
  if (!item) throw MissingThing("buy_item was given no item");
  GameObject& lock = item->child(0);
  const int price = shownNumber(lock.child(2).need<Text>().text);
  // The balance the player sees is the one paid from.
  Text& label = GemsBar->child(1).need<Text>();
  const int balance = shownNumber(label.text);
  if (balance < price) {
    // The popup tells what is missing: the price against what she has.
    if (GameObject* message = PricePanel->findChild("Message"))
      message->need<Text>().text =
          "It costs " + std::to_string(price) + " gems; you have " + std::to_string(balance) + ".";
    PricePanel->setActive(true);
    moveY(*PricePanel, PP_InDummy->position().y, 0.3f, eased(Ease::Linear));
    return;
  }
  // The unlock and its debit land together or not at all, and the label and the
  // overlay change only once they have: a refused write leaves the player
  // looking at what is stored, never at a balance the next purchase would pay from.
  const int left = balance - price;
  const PrefChanges changes{
      {keys::boughtKey(item->name(), GameManager::Instance().ThemeName), PrefValue{1}},
      {std::string(keys::GemsTotal), PrefValue{left}}};
  if (!commitChanges(*this, changes)) return;
  label.text = std::to_string(left);
  lock.setActive(false);
}

void Velmora_Dressup::notenoughokbutton() {
  Tap_Items();
  hidePricePanel();
}

void Velmora_Dressup::ShowRewardedVideo() {
  Tap_Items();
  auto& ads = engine().ads();
  if (!ads.videoAvailable()) {
    NoVideoPanel->setActive(true);
    moveY(*NoVideoPanel, PP_InDummy->position().y, 0.3f, eased(Ease::Linear));
    return;
  }
  GameObject& clicked = clickedControl(engine());
  if (!clicked.parent()) throw MissingThing("video button \"" + clicked.name() + "\" has no item");
  relink(obj, clicked.parent());
  // The video may end after the player has left the theme: the completion
  // reaches the studio only while it is still there, and goes through the
  // handler table so a fault in it is logged like any handler's.
  ObjRef home(&object());
  ads.showVideo([home](bool watched) {
    if (GameObject* o = home.get())
      if (auto* studio = o->get<Velmora_Dressup>()) {
        Value arg{std::in_place_type<bool>, watched};
        studio->callHandler("CompleteMethod", std::span<const Value>(&arg, 1));
      }
  });
}

void Velmora_Dressup::CompleteMethod(bool completed) {
  if (!completed) return;
  GameObject& item = *obj;
  if (!commitChanges(
          *this, {{keys::videoKey(item.name(), GameManager::Instance().ThemeName), PrefValue{1}}}))
    return;
  unlockByVideo(item);
}

void Velmora_Dressup::NoVideoAvailable() {
  Tap_Items();
  moveY(*NoVideoPanel, PP_OutDummy->position().y, 0.3f, eased(Ease::Linear));
}

}  // namespace bride
