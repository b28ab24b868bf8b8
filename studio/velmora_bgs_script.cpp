// The backdrop chooser (see velmora_bgs_script.h).
#include "studio/velmora_bgs_script.h"

#include "platform/tweening.h"
#include "studio/screen_class.h"
#include "studio/studio_parts.h"
#include "studio/velmora_dressup.h"

namespace bride {

namespace {

// Where the backdrop starts on each class of screen; the studio's opening
// slides it on from there.
constexpr float kNarrowStartX = -0.4f;
constexpr float kWideStartX = 0.23f;

const Vec3 kSelectedScale{1.09f, 1.05f, 1};

// Looks the studio up afresh on each call and throws MissingThing when the scene has none, so
// callers use the reference without a null check.
Velmora_Dressup& studioOf(const Engine& e) {
  if (auto* studio = e.findController<Velmora_Dressup>()) return *studio;
  throw MissingThing("the scene has no Velmora_Dressup");
}

}  // namespace

// Places the backdrop with a move of zero duration along x alone, choosing between the two start
// positions by the device's width and height.
void Velmora_BGs_Script::start() {
  const Device& d = engine().device();
  float x = isNarrowScreen(d.width, d.height) ? kNarrowStartX : kWideStartX;
  TweenOptions linear;
  linear.ease = Ease::Linear;
  moveX(*studioOf(engine()).BG_Object, x, 0, linear);
}

void Velmora_BGs_Script::WeddingBG_fun() {
  showBackdrop("BGs_Folder/WeddingBG/", "WeddingBG_fun");
}
void Velmora_BGs_Script::CoffeeBG_fun() {
  showBackdrop("BGs_Folder/CoffeeBG/", "CoffeeBG_fun");
}
void Velmora_BGs_Script::GymBG_fun() {
  showBackdrop("BGs_Folder/GymBG/", "GymBG_fun");
}
// The folder here is MonsterPartyBG, which doesn't follow the handler's name as the other four do.
void Velmora_BGs_Script::PartyBG_fun() {
  showBackdrop("BGs_Folder/MonsterPartyBG/", "PartyBG_fun");
}
void Velmora_BGs_Script::BusyBee_fun() {
  showBackdrop("BGs_Folder/BusyBeeBG/", "BusyBee_fun");
}

// Shared by the five handlers. The folder must end in a slash, because the icon's name is appended
// to it directly; the handler name serves only to label error lines.
void Velmora_BGs_Script::showBackdrop(std::string_view folder, std::string_view handler) {
  Velmora_Dressup& studio = studioOf(engine());
  studio.Tap_Items();
  GameObject& clicked = clickedControl(engine());
  // The picture on the button's first child picks the backdrop: an icon "Icons/Hair/Hair_1" under
  // the wedding family gives "BGs_Folder/WeddingBG/Hair_1".
  const std::string icon(spriteName(clicked.child(0).need<Image>().sprite));
  // Returns the path if the content has that sprite, otherwise logs an error and returns an empty
  // string, so a missing picture doesn't stop the remaining steps.
  auto frame = [&](std::string_view path) {
    if (engine().content().hasSprite(path)) return std::string(path);
    engine().reportError(describe(), handler, "no sprite \"" + std::string(path) + "\"");
    return std::string();
  };
  TweenOptions linear;
  linear.ease = Ease::Linear;
  // Resets the whole family, the pressed button included, so every child of the parent needs an
  // Image. A button without a parent skips this.
  if (GameObject* family = clicked.parent())
    for (GameObject* button : family->children()) {
      button->need<Image>().sprite = frame("Round_Unselected");
      scaleTo(*button, 1, 0, linear);
    }
  // An icon with no backdrop of its name leaves the backdrop without a sprite.
  studio.BG_Object->need<SpriteRenderer>().sprite = frame(std::string(folder) + icon);
  // Has to come after the loop, which would otherwise put the pressed button back to its
  // unselected look and size.
  clicked.need<Image>().sprite = frame("Round_Selected");
  scaleTo(clicked, kSelectedScale, 0, linear);
}

void registerBGsScript(ControllerRegistry& reg) {
  using B = Velmora_BGs_Script;
  reg.add<B>("Velmora_BGs_Script")
      .field("DummyIn_BG", &B::DummyIn_BG)
      .field("DummyOut_BG", &B::DummyOut_BG)
      .field("ExitIn", &B::ExitIn)
      .field("ExitOut", &B::ExitOut)
      .field("Setting_DummyOut", &B::Setting_DummyOut)
      .field("Setting_InDummy", &B::Setting_InDummy)
      .field("Dummy_GemBar", &B::Dummy_GemBar)
      .handler("WeddingBG_fun", &B::WeddingBG_fun)
      .handler("CoffeeBG_fun", &B::CoffeeBG_fun)
      .handler("GymBG_fun", &B::GymBG_fun)
      .handler("PartyBG_fun", &B::PartyBG_fun)
      .handler("BusyBee_fun", &B::BusyBee_fun);
}

}  // namespace bride
