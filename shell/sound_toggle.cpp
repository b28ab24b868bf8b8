#include "shell/sound_toggle.h"

#include "platform/engine.h"
#include "shell/pref_keys.h"

namespace bride {

bool SoundToggle::isOff() const {
  return engine().prefs().getString(Key) == "off";
}

void SoundToggle::show() {
  object().need<SpriteRenderer>().sprite = isOff() ? OffSprite : OnSprite;
}

void SoundToggle::Toggle_Btn() {
  engine().prefs().setString(Key, isOff() ? "on" : "off");
  show();
  if (ClickSound && engine().prefs().getString(keys::SoundState) != "off")
    ClickSound->need<AudioSource>().play();
}

void registerSoundToggle(ControllerRegistry& reg) {
  reg.add<SoundToggle>("SoundToggle")
      .field("Key", &SoundToggle::Key)
      .field("ClickSound", &SoundToggle::ClickSound)
      .sprites("OnSprite", &SoundToggle::OnSprite)
      .sprites("OffSprite", &SoundToggle::OffSprite)
      .handler("Toggle_Btn", &SoundToggle::Toggle_Btn);
}

}  // namespace bride
