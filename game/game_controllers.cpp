/*
 * Fills a controller registry by passing it to the register function of one feature after another.
 * Each type's name and fields are described next to its class, as in effects/rotstion.cpp, where a
 * text name is tied to the class and a text field to its member. This list is what brings those
 * separate descriptions together in one engine's registry. The fuzz targets call it right after
 * building an engine and before they open a scene or run a script line.
 */
#include "game/game_controllers.h"

#include "contest/velmora_random.h"
#include "effects/avatar_sound.h"
#include "effects/blink_animation.h"
#include "effects/bowl_mixing_animation.h"
#include "effects/button_effect.h"
#include "effects/check_script.h"
#include "effects/down_arrow_effect.h"
#include "effects/down_arrow_effect1.h"
#include "effects/drag.h"
#include "effects/drag_selection.h"
#include "effects/event_script.h"
#include "effects/final_scene.h"
#include "effects/helper.h"
#include "effects/left_arrow_effect.h"
#include "effects/right_arrow.h"
#include "effects/rotation.h"
#include "effects/rotstion.h"
#include "effects/sample_script.h"
#include "effects/scale_btn_effect.h"
#include "rewards/result_final_scene.h"
#include "rewards/task_script.h"
#include "selection/contestant_script.h"
#include "selection/how_to_play.h"
#include "selection/lookbook_screen.h"
#include "selection/select_theme_script.h"
#include "selection/selection_anim_script.h"
#include "selection/selection_script.h"
#include "selection/snap_controller.h"
#include "selection/swipe.h"
#include "selection/swipe_script.h"
#include "shell/anim_mm_script.h"
#include "shell/bg_sound_script.h"
#include "shell/loading_script.h"
#include "shell/loading_title.h"
#include "shell/logo_animation_script.h"
#include "shell/main_menu.h"
#include "shell/particles_script.h"
#include "shell/scene_door.h"
#include "shell/sound_toggle.h"
#include "shell/sounds_on_off_script.h"
#include "shell/splash_script.h"
#include "studio/henna_corner.h"
#include "studio/pustart_script.h"
#include "studio/velmora_bgs_script.h"
#include "studio/velmora_dressup.h"
#include "studio/velmora_panels_script.h"

namespace bride {

// A new controller type needs both its include above and a call here; declaring the class and its
// register function alone leaves its name out of the registry.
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
  // Shared behaviours that scene content places on objects.
  registerSnapController(reg);
  registerLookbookScreen(reg);
  registerHowToPlay(reg);
  registerSceneDoor(reg);
  registerHennaCorner(reg);
  registerSwipe(reg);
  registerSwipeScript(reg);
  registerHelper(reg);
  registerBowlMixingAnimation(reg);
  registerDrag(reg);
  registerDragSelection(reg);
  registerEventScript(reg);
  registerFinalScene(reg);
  registerRotation(reg);
  registerButtonEffect(reg);
  // Separate from Rotation, so the odd spelling must stay: it is the name content uses. Its start
  // subtracts the angle once, so a rotationvalue of 90 takes z from 0 to -90.
  registerRotstion(reg);
  registerCheckScript(reg);
  // Its start writes 0 to "Val" through Animator::setInteger, which may switch the animator's
  // state at once.
  registerSampleScript(reg);
  registerAvatarSound(reg);
  registerRightArrow(reg);
  registerLeftArrowEffect(reg);
  registerDownArrowEffect(reg);
  registerDownArrowEffect1(reg);
  // Registered without fields, since the class is only a marker.
  registerScaleBtnEffect(reg);
  registerResultFinalScene(reg);
  registerTaskScript(reg);
}

}  // namespace bride
