#include "shell/bg_sound_script.h"

#include "platform/engine.h"

namespace bride {

void BgSoundScript::start() {
  for (GameObject* root : engine().objects().roots())
    if (root != &object() && root->keptAcrossLoads() && root->get<BgSoundScript>()) {
      // An earlier screen's music is already kept: a second kept copy would
      // pile up with every screen that brings one.
      engine().destroy(object());
      return;
    }
  object().keepAcrossLoads();
  auto& music = find("BG_Sound").need<AudioSource>();
  if (!music.playing()) music.play();
}

void registerBgSoundScript(ControllerRegistry& reg) {
  reg.add<BgSoundScript>("BgSoundScript");
}

}  // namespace bride
