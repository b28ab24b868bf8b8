// Animation-event receivers. The screen controllers they reach live in
// folders above this one, so they are found by type name and their links read
// through the controller's field table.
#include "effects/event_script.h"

#include "platform/components.h"
#include "platform/engine.h"
#include "platform/tweening.h"

namespace bride {

namespace {

// A link field of the scene's active controller of `type`.
GameObject& linkOf(Engine& engine, std::string_view type, std::string_view field) {
  Controller* c = engine.findController(type);
  if (!c) throw MissingThing("no active " + std::string(type) + " in the scene");
  const FieldDesc* f = c->controllerType().field(field);
  if (!f || f->kind != FieldKind::Object)
    throw MissingThing(std::string(type) + " has no link " + std::string(field));
  return static_cast<ObjRef*>(f->addr(*c))->need();
}

}  // namespace

void Event_Script::Arrow_fun() {
  GameObject& arrow = linkOf(engine(), "Selection_Script", "ArrowCross");
  const float x = linkOf(engine(), "Selection_Script", "Arrow_DummyIn").position().x;
  moveX(arrow, x, kArrowTime, {.ease = Ease::OutBack});
}

void Event_Script::PlayParticle() {
  linkOf(engine(), "ResultFinal_Scene", "ParticleTB").need<ParticleEffect>().play();
}

void Event_Script::BtnTrue() {
  linkOf(engine(), "ResultFinal_Scene", "DiamondWin").child(1).need<Button>().setEnabled(true);
  linkOf(engine(), "ResultFinal_Scene", "KeyWin").child(1).need<Button>().setEnabled(true);
}

void Event_Script::treasueSound() {
  linkOf(engine(), "ResultFinal_Scene", "SoundsObject").child(10).need<AudioSource>().play();
}

void Event_Script::RewardSound() {
  linkOf(engine(), "ResultFinal_Scene", "SoundsObject").child(12).need<AudioSource>().play();
}

void Event_Script::CurtainSound() {}
void Event_Script::Sound2() {}

void registerEventScript(ControllerRegistry& reg) {
  reg.add<Event_Script>("Event_Script")
      .handler("Arrow_fun", &Event_Script::Arrow_fun)
      .handler("PlayParticle", &Event_Script::PlayParticle)
      .handler("BtnTrue", &Event_Script::BtnTrue)
      .handler("treasueSound", &Event_Script::treasueSound)
      .handler("RewardSound", &Event_Script::RewardSound)
      .handler("CurtainSound", &Event_Script::CurtainSound)
      .handler("Sound2", &Event_Script::Sound2);
}

}  // namespace bride
