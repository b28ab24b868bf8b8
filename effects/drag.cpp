// Drag and return (the rules are at the top of the header).
#include "effects/drag.h"

#include "platform/engine.h"

namespace bride {

void Drag::start() {
  engine().input().multiTouch = false;
}

void Drag::onPointerDown() {
  const Vec3 point = engine().pointerWorld();
  offset = object().position() - point;
  engine().input().cursorVisible = true;
  ActionDownEvent.call();
  // Taken after the press listeners have run, so an object they move returns to the place they
  // gave it, while offset still holds the distance from before.
  pos = object().position();
  pressed_ = true;
}

void Drag::onPointerDrag() {
  if (!pressed_) return;
  object().setPosition(engine().pointerWorld() + offset);
  ActionMoveEvent.call();
}

void Drag::onPointerUp() {
  if (!pressed_) return;
  pressed_ = false;
  engine().input().cursorVisible = true;
  ActionUpEvent.call();
  // The release listeners have already run and saw the object where it was dropped; any position
  // they gave it is overwritten here.
  object().setPosition(pos);
}

void registerDrag(ControllerRegistry& reg) {
  reg.add<Drag>("Drag").field("offset", &Drag::offset).field("pos", &Drag::pos);
}

}  // namespace bride
