#include "shell/sound_toggle.h"

#include "platform/engine.h"
#include "shell/pref_keys.h"
#include "shell/store_commit.h"

namespace bride {

bool SoundToggle::isOff() const {
  return engine().prefs().getString(Key) == "off";
}

void SoundToggle::show() {
  object().need<SpriteRenderer>().sprite = isOff() ? OffSprite : OnSprite;
}

void SoundToggle::Toggle_Btn() {
  // A setting the store refuses is not changed: the toggle keeps its picture
  // and the sounds stay as they are (the same press then applies the kept value).
  if (commitChanges(*this, {{Key, PrefValue{std::string(isOff() ? "on" : "off")}}})) show();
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
