/*
 * The handler only starts a routine, which keeps the animator disabled for one second and then
 * enables it.
 */
#include "shell/logo_animation_script.h"

#include "platform/animation.h"
#include "platform/engine.h"

namespace bride {

void LogoAniamtion_Script::Wait_LogoAnimation() {
  startRoutine("Wait_LogoAnimation", Hold());
}

Routine LogoAniamtion_Script::Hold() {
  Theme_Name->need<Animator>().setEnabled(false);
  // The routine suspends here, so the game keeps running while the animator is off.
  co_await wait(1);
  Theme_Name->need<Animator>().setEnabled(true);
}

void registerLogoAnimationScript(ControllerRegistry& reg) {
  reg.add<LogoAniamtion_Script>("LogoAniamtion_Script")
      .field("Theme_Name", &LogoAniamtion_Script::Theme_Name)
      .handler("Wait_LogoAnimation", &LogoAniamtion_Script::Wait_LogoAnimation);
}

}  // namespace bride
