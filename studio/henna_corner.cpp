// The mehndi corner (what it does is at the top of the header).
#include "studio/henna_corner.h"

#include <cmath>

#include "effects/bowl_mixing_animation.h"
#include "effects/drag.h"
#include "effects/final_scene.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "platform/tweening.h"
#include "selection/page_switcher.h"

namespace bride {

// Ingredients dropped in the bowl are counted in dropped_, and mixNext runs bowl stages until the
// stage count catches up. When the last one is mixed the cone is called, and painting_ turns on
// once it has arrived. From then on update turns presses on the hand into stamps. Closing clears
// only open_, so drops, stamps and painting_ carry over to the next opening.
BowlMixingAnimation& HennaCorner::bowl() const {
  return object().need<BowlMixingAnimation>();
}

int HennaCorner::mixed() const {
  return bowl().counterOfLimit;
}

void HennaCorner::start() {
  // Sized before any drag can end, because dropped ignores an index beyond used_.
  used_.assign(Ingredients.size(), false);
  for (std::size_t i = 0; i < Ingredients.size(); ++i)
    Ingredients[i]->need<Drag>().ActionUpEvent.add([this, i] {
      // Only a release over the bowl counts; i is captured by value, so each handler keeps its own
      // index.
      if (overBowl(engine().pointerWorld())) dropped(i);
    });
  say("Drag the henna leaves, the lemon\nand the oil into the bowl");
}

bool HennaCorner::overBowl(Vec3 world) const {
  const GameObject& b = *Bowl;
  const auto* box = b.get<BoxCollider>();
  if (!box) return false;
  const Vec3 at = b.position(), s = b.lossyScale();
  // Half the scaled size on each side, edges included: a box 2 wide at scale 0.5 reaches 0.5
  // either way. The outer abs keeps a mirrored, negative scale working.
  return std::abs(world.x - at.x) <= std::abs(box->size.x * s.x) / 2 &&
         std::abs(world.y - at.y) <= std::abs(box->size.y * s.y) / 2;
}

void HennaCorner::say(const std::string& text) {
  Prompt->need<Text>().text = text;
}

void HennaCorner::dropped(std::size_t i) {
  // A second release of the same ingredient must not raise dropped_ again, or mixing would end
  // with one still on the tray.
  if (i >= used_.size() || used_[i]) return;
  used_[i] = true;
  ++dropped_;
  // Into the bowl: it stays there, and is no longer on the tray.
  Ingredients[i]->setActive(false);
  StirSound->need<AudioSource>().play();
  // With Flag false the drop is only counted, and the callback in mixNext finds it by comparing
  // counts.
  if (bowl().Flag) mixNext();
  const int left = static_cast<int>(Ingredients.size()) - dropped_;
  if (left > 0) say(left == 1 ? "One more, and the paste is ready" : "Good! Two more to go");
}

// One stage per drop: the bowl's timer runs until it has shown the next
// stage, and goes on while drops wait for theirs.
void HennaCorner::mixNext() {
  BowlMixingAnimation& b = bowl();
  b.StartAnimation();
  // The extra 0.05 s lets the bowl's own wait run out before StopAnimation is called.
  invoke("MixOne", b.waitInSeconds + 0.05, [this] {
    BowlMixingAnimation& mix = bowl();
    mix.StopAnimation();
    // With two drops and one stage shown, 1 < 2 starts another round. The limit test ends the
    // chain when the bowl has no stage left for a drop.
    if (mix.counterOfLimit < dropped_ && mix.counterOfLimit < mix.limit) {
      mixNext();
      return;
    }
    // The tray is not empty yet, so mixing rests here until the next drop starts it again.
    if (dropped_ < static_cast<int>(Ingredients.size())) return;
    mix.CompleteAnimation(Bowl->name(), ConeName, ConeX, ConeY, ConeTime);
    say("Mixing the paste...");
    invoke("ConeIn", kConeArrives, [this] {
      painting_ = true;
      PatternStrip->setActive(true);
      Tray->setActive(false);
      say("Pick a pattern, then tap her hand");
    });
  });
}

void HennaCorner::update() {
  // Both flags are needed: painting_ stays true after closing, and open_ alone would let her paint
  // before the cone is in.
  if (!open_ || !painting_ || !engine().input().pressed()) return;
  const Vec3 world = engine().pointerWorld();
  if (engine().hitTest(world) == Hand.get()) stamp(world);
}

void HennaCorner::stamp(Vec3 world) {
  if (stamps_ >= MaxStamps) {
    say("Her hand is covered in mehndi!");
    return;
  }
  const auto& strip = Patterns->need<PageSwitcher>();
  int pick = strip.pageAt(strip.scroll_pos);
  // A page without a sprite falls back to the first pattern; with no sprites at all the mask keeps
  // the one it has.
  if (pick < 0 || pick >= static_cast<int>(PatternSprites.size())) pick = 0;
  if (!PatternSprites.empty())
    Mask->need<SpriteRenderer>().sprite = PatternSprites[static_cast<std::size_t>(pick)];
  // The mask's sprite must be set before this call, since the spawner copies the mask as it
  // stands.
  object().need<FinalScene>().AddMask(world.x, world.y);
  ++stamps_;
  // Equality makes the finale start once. With the defaults, stamps 1 to 5 show progress, the 6th
  // finishes, 7 to 40 still paint without a new prompt, and the next tap is refused.
  if (stamps_ == StampsToFinish) {
    say("Beautiful mehndi!");
    Finale->need<Animator>().setEnabled(true);
  } else if (stamps_ < StampsToFinish) {
    say("Mehndi " + std::to_string(stamps_) + " / " + std::to_string(StampsToFinish));
  }
}

void HennaCorner::Click() {
  ButtonSound->need<AudioSource>().play();
}

void HennaCorner::Open_Btn() {
  Click();
  // A press while already open still clicks but must not restart the pop from zero scale.
  if (open_) return;
  open_ = true;
  Corner->setActive(true);
  Corner->localScale = {0, 0, 1};
  scaleTo(*Corner, Vec3{1, 1, 1}, kPopTime, {.ease = Ease::OutBack});
}

void HennaCorner::Close_Btn() {
  Click();
  open_ = false;
  Corner->setActive(false);
}

bool HennaCorner::onBack() {
  // False while closed leaves the back key to others.
  if (!open_) return false;
  Close_Btn();
  return true;
}

void registerHennaCorner(ControllerRegistry& reg) {
  using H = HennaCorner;
  reg.add<H>("HennaCorner")
      .field("Corner", &H::Corner)
      .field("Bowl", &H::Bowl)
      .field("Ingredients", &H::Ingredients)
      .field("Hand", &H::Hand)
      .field("Mask", &H::Mask)
      .field("Patterns", &H::Patterns)
      .sprites("PatternSprites", &H::PatternSprites)
      .field("PatternStrip", &H::PatternStrip)
      .field("Tray", &H::Tray)
      .field("Prompt", &H::Prompt)
      .field("Finale", &H::Finale)
      .field("ButtonSound", &H::ButtonSound)
      .field("StirSound", &H::StirSound)
      .field("ConeName", &H::ConeName)
      .field("ConeX", &H::ConeX)
      .field("ConeY", &H::ConeY)
      .field("ConeTime", &H::ConeTime)
      .field("StampsToFinish", &H::StampsToFinish)
      .field("MaxStamps", &H::MaxStamps)
      .handler("Open_Btn", &H::Open_Btn)
      .handler("Close_Btn", &H::Close_Btn)
      .handler("Click", &H::Click);
}

}  // namespace bride
