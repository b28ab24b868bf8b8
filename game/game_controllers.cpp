#include "game/game_controllers.h"

#include "contest/velmora_random.h"
#include "effects/blink_animation.h"
#include "selection/contestant_script.h"
#include "selection/select_theme_script.h"
#include "selection/selection_anim_script.h"
#include "selection/selection_script.h"
#include "shell/anim_mm_script.h"
#include "shell/bg_sound_script.h"
#include "shell/loading_script.h"
#include "shell/loading_title.h"
#include "shell/logo_animation_script.h"
#include "shell/main_menu.h"
#include "shell/particles_script.h"
#include "shell/sound_toggle.h"
#include "shell/sounds_on_off_script.h"
#include "shell/splash_script.h"
#include "studio/pustart_script.h"
#include "studio/velmora_bgs_script.h"
#include "studio/velmora_dressup.h"
#include "studio/velmora_panels_script.h"

namespace bride {

void registerGameControllers(ControllerRegistry& reg) {
  registerSplashScript(reg);
  registerContestantScript(reg);
  registerSelectionAnimScript(reg);
  registerParticlesScript(reg);
  registerLoadingTitle(reg);
  registerLogoAnimationScript(reg);
  registerBlinkAnimation(reg);
  registerSelectionScript(reg);
  registerSelectThemeScript(reg);
  registerLoadingScript(reg);
  registerMainMenu(reg);
  registerAnimMMScript(reg);
  registerSoundsOnOffScript(reg);
  registerBgSoundScript(reg);
  registerSoundToggle(reg);
  registerVelmoraRandom(reg);
  registerVelmoraDressup(reg);
  registerPanelsScript(reg);
  registerBGsScript(reg);
  registerPUStartScript(reg);
}

}  // namespace bride
