// Applies the stored sound and music settings to the current screen: "sound
// off" pauses every effect but the background music, "music off" stops the
// music. Content calls Call_fun as a screen opens and after a toggle.
#pragma once

#include "platform/controller.h"

namespace bride {

class AudioSource;

class SoundsOnOff_Script : public Controller {
 public:
  void Call_fun();
  void Sounds_fun();
  void Music_fun();

 private:
  // The background music the settings act on: "BG_Sound1", else "BG_Sound2",
  // else the kept music "BG_Sound"; null when the screen has none.
  AudioSource* musicSource(bool note = false) const;
};

void registerSoundsOnOffScript(ControllerRegistry& reg);

}  // namespace bride
