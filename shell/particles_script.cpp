/*
 * One event plays the star burst; another pops the "vs" object up, holds it on screen and then
 * leaves through the loading screen.
 */
#include "shell/particles_script.h"

#include "platform/tweening.h"
#include "shell/game_manager.h"

namespace bride {

void ParticlesScript::VS_fun() {
  find("StarParticles").need<ParticleEffect>().play();
}

void ParticlesScript::LogoAnimation() {
  startRoutine("LogoAnimation", LogoAnimation_Wait());
}

Routine ParticlesScript::LogoAnimation_Wait() {
  scaleTo(find("vs"), Vec3{1.5f, 1.5f, 0}, 0.3f, {.ease = Ease::OutBack});
  // The three waits add up to 3.25 seconds from the start of the pop, which itself takes 0.3.
  co_await wait(0.2);
  co_await wait(3);
  co_await wait(0.05);
  GameManager& record = GameManager::Instance();
  // Set before the load is requested, so the record already names the theme by then.
  record.Scene_Name = record.ThemeName;
  engine().loadScene("Loading");
}

void registerParticlesScript(ControllerRegistry& reg) {
  reg.add<ParticlesScript>("ParticlesScript")
      .field("Theme_Name", &ParticlesScript::Theme_Name)
      .field("VsScene_Object", &ParticlesScript::VsScene_Object)
      .handler("VS_fun", &ParticlesScript::VS_fun)
      .handler("LogoAnimation", &ParticlesScript::LogoAnimation)
      .handler("Particle_VsLine", &ParticlesScript::Particle_VsLine)
      .handler("AudioVs", &ParticlesScript::AudioVs)
      .handler("vsSound", &ParticlesScript::vsSound);
}

}  // namespace bride
