// The screen's layout: the safe area, the camera that fits the design frame
// into it, and the anchors that pin content to its edges.
//
// - The safe area is the screen less what the game cannot use: the phone's
//   cutout strips (Device::cutout) and, while it shows, the top banner's strip
//   just below the top cutout (AdService::topBannerHeight).
// - The design frame is the world rectangle every scene is laid out in,
//   centred on the origin: the game's is 9:16, kFrameWidth by kFrameHeight
//   world units (EngineConfig may give another). The camera
//   makes it as large as it fits in the safe area, centred there, so the whole
//   frame is always seen and nothing in it is under the banner or a cutout. A
//   screen of another shape shows more of the world beside or above and below
//   the frame.
// - An Anchor pins its object to edges of the safe area rather than of the
//   frame: a top bar pinned to the top stands as far below the banner as it
//   stood below the frame's top edge, a bottom row as far above the bottom
//   edge, side buttons as far from the sides. An anchor moves its object by
//   the distance between the frame's edge and the safe area's, so the
//   positions in content stay the ones written for a 9:16 screen; objects
//   inside a pinned object move with it (pin the outermost object of a group,
//   not its members too). A `cover` anchor scales its object up (never down)
//   until its sprite (else its collider or rect) covers the whole screen:
//   backdrops, dimmers and touch shields.
// Objects are placed when their scene is built, and again by the engine's
// layout step whenever the safe area changes (the banner shows, the screen
// changes): each anchor remembers the shift it applied, so what code or
// tweens did to the object meanwhile is kept.
#pragma once

#include <vector>

#include "platform/content.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/object.h"

namespace bride {

class Engine;

inline constexpr float kFrameWidth = 5.625f;  // world units: 9:16 of the height
inline constexpr float kFrameHeight = 10;

// A rectangle given edge by edge: in world units (y up, so bottom < top) or in
// screen pixels (y down, so top < bottom).
struct Edges {
  float left = 0, bottom = 0, right = 0, top = 0;
  float width() const { return right - left; }
  float height() const { return top > bottom ? top - bottom : bottom - top; }
  constexpr bool operator==(const Edges&) const = default;
};

// The safe area of a screen in device pixels.
Edges safeAreaPixels(int width, int height, Insets cutout, float bannerHeight);

class Anchor final : public Component {
 public:
  static constexpr std::string_view kType = "Anchor";
  std::string_view typeName() const override { return kType; }
  // A copy stands where its original stands, shift included.
  std::unique_ptr<Component> clone() const override { return std::make_unique<Anchor>(*this); }

  enum class Horizontal { None, Left, Right };
  enum class Vertical { None, Top, Bottom };
  Horizontal horizontal = Horizontal::None;
  Vertical vertical = Vertical::None;
  bool cover = false;

 private:
  friend class ScreenLayout;
  Vec3 shift_;        // world shift applied so far
  float scaled_ = 1;  // cover scale applied so far
};

class ScreenLayout {
 public:
  ScreenLayout(Engine& engine, float frameWidth, float frameHeight)
      : engine_(engine), frameW_(frameWidth), frameH_(frameHeight) {}

  // Takes the safe area as the device and the ad service report it now; when
  // it changed, fits the camera again and moves every anchored object of the
  // scene (kept objects too). The engine's layout step calls it each frame.
  void update();
  // Places the anchored objects of newly built trees for the safe area as it
  // is now.
  void placeNew(const std::vector<GameObject*>& roots);

  const Camera& camera() const { return camera_; }
  // The safe area in device pixels, and in world units.
  const Edges& safePixels() const { return safePx_; }
  Edges safeWorld() const;
  // What the whole screen shows, in world units.
  Edges screenWorld() const;

 private:
  // Takes the safe area afresh; true when it changed (and everything was placed).
  bool refit();
  void placeTree(GameObject& root);
  void placeOne(GameObject& obj, Anchor& anchor);

  Engine& engine_;
  float frameW_, frameH_;
  Camera camera_;
  Edges safePx_;
  bool fitted_ = false;
};

}  // namespace bride
