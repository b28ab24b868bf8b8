/*
 * Handlers for animation events, reached through the names registered at the end: one plays a
 * sound, another stops the animator and starts two named animations.
 */
#include "shell/anim_mm_script.h"

#include "platform/animation.h"
#include "platform/engine.h"

namespace bride {

void AnimMM_Script::Char_fun() {
  // The animator is switched off before the named animations start, so the two stages follow one
  // another.
  AnimObject->need<Animator>().setEnabled(false);
  engine().playAnimation("Model1_ID");
  engine().playAnimation("Model5_ID");
}

void AnimMM_Script::MoveModel_fun() {
  MoveModel->need<AudioSource>().play();
}

// The animation keeps an event slot here; the menu does nothing on it.
void AnimMM_Script::CameraMan_fun() {}

// CameraMan_fun is registered although it is empty, so the animation's event still has a handler
// to call.
void registerAnimMMScript(ControllerRegistry& reg) {
  reg.add<AnimMM_Script>("AnimMM_Script")
      .field("AnimObject", &AnimMM_Script::AnimObject)
      .field("TitleObject", &AnimMM_Script::TitleObject)
      .field("MoveModel", &AnimMM_Script::MoveModel)
      .field("CamermanSound", &AnimMM_Script::CamermanSound)
      .handler("Char_fun", &AnimMM_Script::Char_fun)
      .handler("MoveModel_fun", &AnimMM_Script::MoveModel_fun)
      .handler("CameraMan_fun", &AnimMM_Script::CameraMan_fun);
}

}  // namespace bride
