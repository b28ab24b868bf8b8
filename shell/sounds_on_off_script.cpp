#include "shell/sounds_on_off_script.h"

#include "platform/engine.h"
#include "shell/pref_keys.h"

namespace bride {

AudioSource* SoundsOnOff_Script::musicSource(bool note) const {
  if (GameObject* o = engine().findActive("BG_Sound1")) {
    if (note) log("43");
    return &o->need<AudioSource>();
  }
  if (GameObject* o = engine().findActive("BG_Sound2")) return &o->need<AudioSource>();
  // A screen without music of its own plays the music kept from the first
  // screen; without this the settings would never reach it.
  if (GameObject* o = engine().findActive("BG_Sound")) return &o->need<AudioSource>();
  return nullptr;
}

void SoundsOnOff_Script::Sounds_fun() {
  const std::string state = engine().prefs().getString(keys::SoundState);
  if (state == "off") {
    // Exempted before the pause takes hold, so the music plays on without a dip.
    AudioSource* music = musicSource();
    if (music) music->setIgnorePause(true);
    engine().audio().setPaused(true);
    if (!music) return;
    log("sound off");
  } else if (state == "on") {
    engine().audio().setPaused(false);
    if (AudioSource* music = musicSource()) music->setIgnorePause(true);
    log("sound on");
  }
}

void SoundsOnOff_Script::Music_fun() {
  log("now");
  const std::string state = engine().prefs().getString(keys::MusicState);
  if (state == "off") {
    log("33");
    AudioSource* music = musicSource(/*note=*/true);
    if (music && music->playing()) {
      music->stop();
      log("Music off");
    }
  } else if (state == "on") {
    AudioSource* music = musicSource();
    if (music && !music->playing()) {
      music->play();
      log("Music on");
    }
  }
}

void SoundsOnOff_Script::Call_fun() {
  Sounds_fun();
  Music_fun();
}

void registerSoundsOnOffScript(ControllerRegistry& reg) {
  reg.add<SoundsOnOff_Script>("SoundsOnOff_Script")
      .handler("Call_fun", &SoundsOnOff_Script::Call_fun)
      .handler("Sounds_fun", &SoundsOnOff_Script::Sounds_fun)
      .handler("Music_fun", &SoundsOnOff_Script::Music_fun);
}

}  // namespace bride
