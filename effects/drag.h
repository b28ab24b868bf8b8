// Drag and return: the object follows the pointer from where it was pressed,
// keeping the offset between them, and goes back to where it stood at the
// press when the pointer lets go, whatever happened meanwhile. Code may
// listen to the press, each drag step and the release. It switches
// multi-touch off when it starts, so one finger drives it.
#pragma once

#include "effects/callback_list.h"
#include "platform/controller.h"

namespace bride {

class Drag : public Controller {
 public:
  static constexpr std::string_view kType = "Drag";
  Vec3 offset;  // object position minus pointer point, taken at the press
  Vec3 pos;     // the object's world position at the press
  CallbackList ActionDownEvent;
  CallbackList ActionMoveEvent;
  CallbackList ActionUpEvent;

  void start() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

 private:
  bool pressed_ = false;  // a release or drag without a press here moves nothing
};

void registerDrag(ControllerRegistry& reg);

}  // namespace bride
