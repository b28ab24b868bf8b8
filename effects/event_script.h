// Receivers of animation events on the contestant screen: the arrow that
// slides in under the versus panel, and two events that make no sound of
// their own. Each looks the screen's controller up by type when it fires.
#pragma once

#include "platform/controller.h"

namespace bride {

class Event_Script : public Controller {
 public:
  static constexpr std::string_view kType = "Event_Script";
  static constexpr float kArrowTime = 0.5f;

  // Slides the contestant screen's ArrowCross to the x of its Arrow_DummyIn.
  void Arrow_fun();
  void CurtainSound();
  void Sound2();
};

void registerEventScript(ControllerRegistry& reg);

}  // namespace bride
