#include "selection/contestant_script.h"

#include "effects/blink_animation.h"
#include "platform/animation.h"
#include "platform/tweening.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"

namespace bride {
namespace {

constexpr int kNameLimit = 16;  // characters of the player's display name

// The avatar sprite for a stored name; none (a blank picture) when the name
// has no sprite, an empty one included.
std::string avatarSprite(const Controller& c, const std::string& name) {
  std::string path = "NewAvatar/" + name;
  return c.engine().content().hasSprite(path) ? path : std::string();
}

}  // namespace

void Selection_Script::start() {
  startRoutine("Opening", Opening());
}

Routine Selection_Script::Opening() {
  engine().input().multiTouch = false;
  GemsBar->child(1).need<Text>().text = std::to_string(engine().prefs().getInt(keys::GemsTotal));
  if (InputName_Field)
    InputName_Field->need<InputField>().text =
        plainText(engine().prefs().getString(keys::InputName), kNameLimit);
  co_await wait(0.3);
  scaleTo(*AvatarObject, Vec3{1, 1, 0}, 0.2f, {.ease = Ease::OutBack});
}

void Selection_Script::SelectAvatar_fun() {
  find("ButtonSound").need<AudioSource>().play();
  GameObject* clicked = engine().clickedControl();
  if (!clicked) throw MissingThing("no avatar button was pressed");
  // A choice the store refuses is not made: the rings stay where they were.
  if (!commitChanges(
          *this, {{std::string(keys::UserIcon),
                   PrefValue{std::string(spriteName(clicked->child(1).need<Image>().sprite))}}}))
    return;
  AvatarObject->child(0).setActive(true);
  // The picked avatar wears its ring (child 0), the others none.
  if (GameObject* grid = clicked->parent())
    for (GameObject* button : grid->children())
      if (button->get<Button>() && button->childCount() > 0)
        button->child(0).setActive(button == clicked);
}

void Selection_Script::AvatarClose_Btn() {
  find("ButtonSound").need<AudioSource>().play();
  scaleTo(*AvatarObject, Vec3{0, 0, 0}, 0.8f, {.ease = Ease::InBack});
  RandomChar_fun();
}

void Selection_Script::RandomChar_fun() {
  startRoutine("RandomChar_fun", RandomChar_Wait());
}

Routine Selection_Script::RandomChar_Wait() {
  auto& prefs = engine().prefs();
  showSprite(find("NewUserIcon"), avatarSprite(*this, prefs.getString(keys::UserIcon)));
  co_await wait(0.8);
  localMoveTo(find("NewUserIcon"), Vec3{-3.45f, 0, 0}, 0.4f, {.ease = Ease::OutBack});
  localMoveTo(find("NewRandomIcon"), Vec3{3.45f, 0, 0}, 0.4f, {.ease = Ease::OutBack});
  co_await wait(0.4);
  scaleTo(find("Vs"), Vec3{1, 1, 0}, 0.2f, {.ease = Ease::OutBack});
  co_await wait(0.2);
  find("RandomSound").need<AudioSource>().play();
  find("NewRandomIcon").need<BlinkAnimation>().setEnabled(true);
  co_await wait(engine().random().rangeF(1.8f, 2.2f));
  find("RandomSound").need<AudioSource>().stop();
  GameObject& icon = find("NewRandomIcon");
  // The versus panel shows the rival drawn here even if the store refuses to
  // remember her.
  rivalIcon_ = spriteName(shownSprite(icon));
  rememberChanges(*this, {{std::string(keys::RandomCharIcon), PrefValue{rivalIcon_}}});
  if (auto* blink = icon.get<BlinkAnimation>()) engine().destroy(*blink);
  co_await wait(0.4);
  localMoveTo(find("StartGame"), Vec3{0, -8.89f, 0}, 0.3f, {.ease = Ease::OutBack});
  co_await wait(0.55);
}

void Selection_Script::sbtn() {
  find("ButtonSound").need<AudioSource>().play();
  versusBegun_ = true;
  startRoutine("VSScene_StartBtn", VSScene_StartBtn());
}

Routine Selection_Script::VSScene_StartBtn() {
  auto& prefs = engine().prefs();
  GameObject& player = VSScene_Object->child(1).child(1);
  GameObject& rival = VSScene_Object->child(2).child(1);
  showSprite(player.child(1), avatarSprite(*this, prefs.getString(keys::UserIcon)));
  // The player's own name, when they typed one, under their avatar.
  std::string name = prefs.getString(keys::InputName);
  if (!name.empty() && player.childCount() > 2)
    player.child(2).need<Text>().text = plainText(name, kNameLimit);
  showSprite(
      rival.child(1),
      avatarSprite(*this, rivalIcon_.empty() ? prefs.getString(keys::RandomCharIcon) : rivalIcon_));
  rival.child(2).need<Text>().text = GameManager::Instance().RandomChar_Name;
  co_await wait(0.14);
  VSScene_Object->need<Animator>().setEnabled(true);
}

void Selection_Script::InputName_fun() {
  InputField& field = InputName_Field->need<InputField>();
  std::string name = plainText(field.text, kNameLimit);
  // A name the store refuses is not taken: the field goes back to the kept one.
  if (!commitChanges(*this, {{std::string(keys::InputName), PrefValue{name}}}))
    field.text = plainText(engine().prefs().getString(keys::InputName), kNameLimit);
}

void Selection_Script::Back_Btn() {
  if (versusBegun_) return;
  find("ButtonSound").need<AudioSource>().play();
  GameManager::Instance().Scene_Name = "Selection";
  engine().loadScene("Loading");
}

// Once the versus intro runs the key is taken and ignored: the game is
// already on its way into the theme.
bool Selection_Script::onBack() {
  if (!versusBegun_) callHandler("Back_Btn");
  return true;
}

void registerContestantScript(ControllerRegistry& reg) {
  reg.add<Selection_Script>("Selection_Script")
      .field("VSScene_Object", &Selection_Script::VSScene_Object)
      .field("AvatarObject", &Selection_Script::AvatarObject)
      .field("GemsBar", &Selection_Script::GemsBar)
      .field("ArrowCross", &Selection_Script::ArrowCross)
      .field("Arrow_DummyIn", &Selection_Script::Arrow_DummyIn)
      .field("InputName_Field", &Selection_Script::InputName_Field)
      .field("RandomChar_Name", &Selection_Script::RandomChar_Name)
      .handler("SelectAvatar_fun", &Selection_Script::SelectAvatar_fun)
      .handler("AvatarClose_Btn", &Selection_Script::AvatarClose_Btn)
      .handler("RandomChar_fun", &Selection_Script::RandomChar_fun)
      .handler("sbtn", &Selection_Script::sbtn)
      .handler("InputName_fun", &Selection_Script::InputName_fun)
      .handler("Back_Btn", &Selection_Script::Back_Btn);
}

}  // namespace bride
