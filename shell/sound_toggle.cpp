#include "shell/sound_toggle.h"

#include "platform/engine.h"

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
}

void registerSoundToggle(ControllerRegistry& reg) {
  reg.add<SoundToggle>("SoundToggle")
      .field("Key", &SoundToggle::Key)
      .sprites("OnSprite", &SoundToggle::OnSprite)
      .sprites("OffSprite", &SoundToggle::OffSprite)
      .handler("Toggle_Btn", &SoundToggle::Toggle_Btn);
}

}  // namespace bride
