// The primary pointer (mouse or first touch) as the game reads it, plus the
// cursor and multi-touch switches. Positions are screen pixels, origin top left.
#pragma once

#include <vector>

#include "platform/math.h"

namespace bride {

// The camera: an orthographic view that maps world units to screen pixels
// (origin top left, y down). The engine's screen layout fits it so that the
// design frame, the 9:16 world rectangle the content is laid out in, stands
// as large as it goes inside the safe area (platform/screen_layout.h); the
// rest of the screen shows more of the world around the frame.
struct Camera {
  float pixelsPerUnit = 192;  // device pixels per world unit
  Vec3 origin{540, 960, 0};   // the screen pixel the world origin falls on
  Vec3 screenToWorld(Vec3 px) const {
    return {(px.x - origin.x) / pixelsPerUnit, (origin.y - px.y) / pixelsPerUnit, 0};
  }
  Vec3 worldToScreen(Vec3 p) const {
    return {origin.x + p.x * pixelsPerUnit, origin.y - p.y * pixelsPerUnit, 0};
  }
};

class Input {
 public:
  // Frame edges: pressed and released are true only on the frame they happen.
  bool pressed() const { return pressed_; }
  bool held() const { return held_; }
  bool released() const { return released_; }
  Vec3 position() const { return pos_; }

  bool multiTouch = true;
  bool cursorVisible = true;

  // Fed by the window or the runner; takes effect on the next frame.
  void pointerDown(Vec3 px) { queue(Kind::Down, px); }
  void pointerMove(Vec3 px) { queue(Kind::Move, px); }
  void pointerUp(Vec3 px) { queue(Kind::Up, px); }

  enum class Kind { Down, Move, Up };
  struct Event {
    Kind kind;
    Vec3 px;
  };
  // Moves the queued events into this frame's state; returns them in order.
  const std::vector<Event>& beginFrame();

 private:
  void queue(Kind k, Vec3 px) { pending_.push_back({k, px}); }
  std::vector<Event> pending_, frame_;
  bool pressed_ = false, held_ = false, released_ = false;
  Vec3 pos_;
};

}  // namespace bride
