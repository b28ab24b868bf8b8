// Scroll views at run time: where the content stands for a normalised
// position, the player's drags and flings, and what a viewport clips.
//
// Geometry, in the scroll view object's local space (the content is its child,
// so the content's local position is in that space too):
// - the viewport is the view's Rect, centred on its object;
// - the content's extent is the content's own Rect if it has one, else the
//   union of the Rects of its shown descendants, each at its position (through
//   the transforms of the objects in between) and at the size written: an
//   item's own scale, which the strips use to pop the selected item, is left
//   out, so a selection never shifts the strip; the view's `padding` widens
//   it at both ends;
// - normalised 0 puts the extent's left (bottom) end on the viewport's left
//   (bottom) edge, 1 its right (top) end on the right (top) edge. Along an axis
//   where the extent fits in the viewport the content is left where it is.
// Only the enabled axes are laid out and dragged. A view without a Rect or
// without content does nothing.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/math.h"
#include "platform/object.h"

namespace bride {

class Engine;
class ScrollView;

// The object a view scrolls: its `content` link, else its child 0; null when
// there is none (or the link is broken, which layout() reports).
GameObject* scrollContent(const ScrollView& view);

// Whether a world point falls inside the viewport of the shown scroll view on
// `obj`. True when `obj` has no shown scroll view with a Rect: nothing clips.
bool viewportHolds(const GameObject& obj, Vec3 world);

// Where the content may stand along one axis: its local position at normalised
// 0 and at 1; `scrolls` is false when the extent fits in the viewport.
struct ScrollAxis {
  bool scrolls = false;
  float atZero = 0, atOne = 0;
  float at(float n) const { return atZero + n * (atOne - atZero); }
  float normalizedAt(float pos) const { return (pos - atZero) / (atOne - atZero); }
  float clamp(float pos) const;
};

// The view's two axes for its content as it is now; false when the view has
// no Rect or the content has nothing to measure.
bool scrollAxes(const ScrollView& view, const GameObject& content, ScrollAxis (&axes)[2]);

// The engine's scroll views: laid out once a frame, and dragged by the primary
// pointer.
class Scrolling {
 public:
  // Moving the pointer this far (world units) from where it went down makes a
  // drag, and its release no tap.
  static constexpr float kDragThreshold = 0.1f;
  // Share of its speed a gliding content keeps after one second.
  static constexpr float kDeceleration = 0.135f;
  // Below this speed (world units a second) a glide stops.
  static constexpr float kStopSpeed = 0.01f;

  explicit Scrolling(Engine& engine) : engine_(engine) {}

  // Registered when it first goes live; kept until destroyed.
  void track(ScrollView& view);
  void forgetDead();

  // The primary pointer, at world points. A press on a scroll view, or on
  // anything under one (`hit`, the object the press landed on, may be null),
  // can become a drag of that view.
  void pointerDown(GameObject* hit, Vec3 world);
  void pointerMove(Vec3 world);
  // Ends the press; true when it had become a drag (so it is not a tap).
  bool pointerUp(Vec3 world);
  void cancel() { drag_ = {}; }

  // The layout step: a position set by code moves the content, content moved
  // by code sets the position, a released drag glides and slows, and the
  // content keeps to its ends.
  void layout(float dt);

 private:
  struct Drag {
    ObjRef view;  // the object carrying the dragged scroll view
    Vec3 startWorld;
    Vec3 startContent;  // the content's local position at the press
    Vec3 lastContent;   // the same at the last layout, for the speed
    bool moving = false;
  };
  ScrollView* dragged() const;
  GameObject* contentOf(ScrollView& view);

  // What a layout of one view reads from its objects: the view's own Rect,
  // padding and axes, then the content (but for its position) and every
  // object its extent is measured from. Equal shapes give equal axes.
  // One object as the walk meets it: position, scale, rotation and Rect size
  // (x, y, z each), its child count and flags, packed without padding so a
  // shape compares as bytes. Objects are told apart by where they stand in
  // the walk: two trees of the same shape measure the same.
  struct ShapeEntry {
    float values[12];
    std::uint32_t children;
    std::uint32_t flags;  // 1: active, 2: has a Rect
  };
  struct ViewShape {
    bool hasRect = false, horizontal = false, vertical = false;
    Vec3 size, padding;
    bool operator==(const ViewShape&) const = default;
  };
  struct Tracked {
    ScrollView* view;
    // What the last layout measured, and the axes it found (hasAxes false:
    // nothing to measure).
    bool measured = false;
    ViewShape viewShape;
    std::vector<ShapeEntry> shape;
    bool hasAxes = false;
    ScrollAxis axes[2];
    // The last layout started settled (placed, still, not dragged) and moved
    // nothing: with the same shapes and state, the next one would do nothing.
    bool settled = false;
  };
  static ViewShape measureView(const ScrollView& view);
  // Appends the shape of `obj` and of what below it the extent depends on.
  static void measureShape(const GameObject& obj, bool isContent, std::vector<ShapeEntry>& out);

  Engine& engine_;
  std::vector<Tracked> views_;
  std::vector<ShapeEntry> scratch_;
  Drag drag_;
};

}  // namespace bride
