// Free drag (the rules are at the top of the header).
#include "effects/drag_selection.h"

#include <algorithm>

#include "platform/engine.h"

namespace bride {

void DragSelection::start() {
  engine().input().multiTouch = false;
}

void DragSelection::onPointerDown() {
  // Fixed for the whole drag, so each step places the object afresh and no error builds up while
  // "bg" is held at a limit.
  offset = object().position() - engine().pointerWorld();
  engine().input().cursorVisible = true;
  ActionDownEvent.call();
  pressed_ = true;
}

void DragSelection::onPointerDrag() {
  if (!pressed_) return;
  GameObject& obj = object();
  obj.setPosition(engine().pointerWorld() + offset);
  ActionMoveEvent.call();
  // The move listeners have just seen "bg" before this limit applies, and any local position they
  // set is corrected too: x 3 becomes 2.49, x -3 becomes -2.49.
  if (obj.name() == "bg")
    obj.localPosition = {std::clamp(obj.localPosition.x, -kLimitX, kLimitX), kRestY, 0};
}

void DragSelection::onPointerUp() {
  if (!pressed_) return;
  pressed_ = false;
  engine().input().cursorVisible = true;
  ActionUpEvent.call();
}

void registerDragSelection(ControllerRegistry& reg) {
  reg.add<DragSelection>("DragSelection").field("offset", &DragSelection::offset);
}

}  // namespace bride
