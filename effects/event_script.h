// Receivers of animation events: on the contestant screen the arrow that
// slides in under the versus panel; on the result screen the win panel's
// particles, its collect buttons and two of its sounds; and two events that
// make no sound of their own. Each looks the screen's controller up by type
// when it fires.
#pragma once

#include "platform/controller.h"

namespace bride {

class Event_Script : public Controller {
 public:
  static constexpr std::string_view kType = "Event_Script";
  static constexpr float kArrowTime = 0.5f;

  // Slides the contestant screen's ArrowCross to the x of its Arrow_DummyIn.
  void Arrow_fun();
  // The result screen: plays its ParticleTB, enables the collect buttons
  // (child 1 of DiamondWin and of KeyWin), plays sounds 10 and 12.
  void PlayParticle();
  void BtnTrue();
  void treasueSound();
  void RewardSound();
  void CurtainSound();
  void Sound2();
};

void registerEventScript(ControllerRegistry& reg);

}  // namespace bride
