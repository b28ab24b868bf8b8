// A settings toggle ("SoundState" or "MusicState"): shows the stored setting
// and flips it between "on" and "off". An absent setting counts as on, as
// nothing is silenced until the player asks. Content binds the same press to
// SoundsOnOff_Script.Call_fun, which applies the new value.
#pragma once

#include <string>

#include "platform/controller.h"

namespace bride {

class SoundToggle : public Controller {
 public:
  std::string Key;        // the preference it stores
  std::string OnSprite;   // shown while the setting is on
  std::string OffSprite;  // shown while it is off
  // The click that answers a tap, exempt from the global pause so that
  // turning sounds on is heard; none while sounds stay off. Optional.
  ObjRef ClickSound;

  void start() override { show(); }

  void Toggle_Btn();

 private:
  bool isOff() const;
  void show();
};

void registerSoundToggle(ControllerRegistry& reg);

}  // namespace bride
