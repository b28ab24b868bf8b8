// Pointer state per frame.
#include "platform/input.h"

namespace bride {

// Turns the events queued since the last call into one frame's state; Down then Up together sets
// both edges and leaves held_ false.
const std::vector<Input::Event>& Input::beginFrame() {
  frame_.clear();
  frame_.swap(pending_);
  pressed_ = released_ = false;
  for (const Event& e : frame_) {
    pos_ = e.px;
    if (e.kind == Kind::Down) {
      pressed_ = true;
      held_ = true;
    } else if (e.kind == Kind::Up) {
      released_ = true;
      held_ = false;
    }
  }
  return frame_;
}

}  // namespace bride
