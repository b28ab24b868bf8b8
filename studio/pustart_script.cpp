// The start popup's animation handlers (see pustart_script.h).
#include "studio/pustart_script.h"

#include "platform/components.h"
#include "platform/tweening.h"
#include "studio/velmora_bgs_script.h"
#include "studio/velmora_dressup.h"

namespace bride {

namespace {

// Each handler called by the popup's animation either plays a sound or starts a routine that waits
// and then acts. Btn_Wait slides in the popup's four linked buttons and the studio's exit button,
// and DimOff switches the dimming layer off. Sounds, the exit button and its resting place belong
// to two other controllers, which this template looks up in the scene at each use. It throws
// MissingThing with the given type name when one is absent.
template <class C>
C& sceneController(const Engine& e, std::string_view type) {
  if (auto* c = e.findController<C>()) return *c;
  throw MissingThing("the scene has no " + std::string(type));
}

// OutBack carries a button slightly past its target and then settles it back.
TweenOptions outBack() {
  TweenOptions o;
  o.ease = Ease::OutBack;
  return o;
}

}  // namespace

void PUStart_Script::BtnMove_Fun() {
  startRoutine("Btn_Wait", Btn_Wait());
}

void PUStart_Script::iconSound() {
  playSound(9);
}
void PUStart_Script::slideSound() {
  playSound(10);
}

void PUStart_Script::PUAnimationEnd_fun() {
  startRoutine("DimOff", DimOff());
}

Routine PUStart_Script::Btn_Wait() {
  // All five slides start together after this pause: the exit button lands at about 1.2 s, the
  // other four at about 1.3 s.
  co_await wait(0.6);
  // Only x moves: each button keeps its own height.
  moveX(*MakeupBtn, MakeupBtnIn_Dummy->position().x, 0.7f, outBack());
  moveX(*DressupBtn, DressupBtnIn_Dummy->position().x, 0.7f, outBack());
  moveX(*BGBtn, BGBtnIn_Dummy->position().x, 0.7f, outBack());
  moveX(*Comp_Btn, CompIn_Dummy->position().x, 0.7f, outBack());
  // Looked up after the first four slides have begun, so if a controller is missing those buttons
  // still come in and only the exit button stays put.
  auto& studio = sceneController<Velmora_Dressup>(engine(), "Velmora_Dressup");
  auto& backdrops = sceneController<Velmora_BGs_Script>(engine(), "Velmora_BGs_Script");
  moveX(*studio.ExitBtn, backdrops.ExitIn->position().x, 0.6f, outBack());
}

Routine PUStart_Script::DimOff() {
  co_await wait(0.1);
  DimScreen->setActive(false);
}

// The slot is a child index under the studio's SoundsObject, so reordering those children changes
// which sound plays. Slots 9 and 10 need at least eleven children there.
void PUStart_Script::playSound(std::size_t slot) {
  auto& studio = sceneController<Velmora_Dressup>(engine(), "Velmora_Dressup");
  studio.SoundsObject->child(slot).need<AudioSource>().play();
}

void registerPUStartScript(ControllerRegistry& reg) {
  using P = PUStart_Script;
  // The exit button and the sounds have no field here because they are reached through the other
  // controllers.
  reg.add<P>("PUStart_Script")
      .field("MakeupBtn", &P::MakeupBtn)
      .field("DressupBtn", &P::DressupBtn)
      .field("BGBtn", &P::BGBtn)
      .field("Comp_Btn", &P::Comp_Btn)
      .field("DimScreen", &P::DimScreen)
      .field("MakeupBtnIn_Dummy", &P::MakeupBtnIn_Dummy)
      .field("DressupBtnIn_Dummy", &P::DressupBtnIn_Dummy)
      .field("BGBtnIn_Dummy", &P::BGBtnIn_Dummy)
      .field("CompIn_Dummy", &P::CompIn_Dummy)
      .handler("BtnMove_Fun", &P::BtnMove_Fun)
      .handler("iconSound", &P::iconSound)
      .handler("slideSound", &P::slideSound)
      .handler("PUAnimationEnd_fun", &P::PUAnimationEnd_fun);
}

}  // namespace bride
