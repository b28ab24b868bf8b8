// Free drag: the object follows the pointer from where it was pressed and
// stays where it is let go. A backdrop named "bg" slides sideways only, its
// local x kept within its limits and its height fixed. Code may listen to the
// press, each drag step and the release.
#pragma once

#include "effects/callback_list.h"
#include "platform/controller.h"

namespace bride {

class DragSelection : public Controller {
 public:
  static constexpr std::string_view kType = "DragSelection";
  Vec3 offset;  // object position minus pointer point, taken at the press
  CallbackList ActionDownEvent;
  CallbackList ActionMoveEvent;
  CallbackList ActionUpEvent;

  // Where "bg" may slide: local x within ±kLimitX, local y at kRestY.
  static constexpr float kLimitX = 2.49f;
  static constexpr float kRestY = 1.06f;

  void start() override;
  void onPointerDown() override;
  void onPointerDrag() override;
  void onPointerUp() override;

 private:
  bool pressed_ = false;
};

void registerDragSelection(ControllerRegistry& reg);

}  // namespace bride
