// The primary pointer (mouse or first touch) as the game reads it, plus the
// cursor and multi-touch switches. Positions are screen pixels, origin top left.
#pragma once

#include <vector>

#include "platform/math.h"

namespace bride {

// The camera: an orthographic view of ten world units of height centred on
// the origin, so the same scene fits every screen height and wider screens see
// more at the sides.
struct Camera {
  float halfHeight = 5;
  Vec3 screenToWorld(Vec3 px, int w, int h) const {
    float unit = halfHeight / (h * 0.5f);
    return {(px.x - w * 0.5f) * unit, (h * 0.5f - px.y) * unit, 0};
  }
  Vec3 worldToScreen(Vec3 p, int w, int h) const {
    float px = (h * 0.5f) / halfHeight;
    return {w * 0.5f + p.x * px, h * 0.5f - p.y * px, 0};
  }
  float halfWidth(int w, int h) const { return halfHeight * w / static_cast<float>(h); }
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
