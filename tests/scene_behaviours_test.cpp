// The small scene behaviours over a fixture scene: the two drags, the mixing
// bowl, the mask spawner, the one-off tilts and the parameter setters. At
// 1080x1920 a world unit is 192 pixels and the origin is pixel (540, 960).
#include <gtest/gtest.h>

#include "effects/bowl_mixing_animation.h"
#include "effects/drag.h"
#include "effects/drag_selection.h"
#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/animation.h"
#include "platform/components.h"

namespace bride {
namespace {

// Turns a world point into the pixel the pointer needs; y is negated because pixels count
// downward. For example (1.5, -2) becomes (540 + 288, 960 + 384) = (828, 1344).
Vec3 pixel(float x, float y) {
  return {540 + x * 192, 960 - y * 192, 0};
}

// GoogleTest builds a new fixture for each test, so every test starts from a freshly opened scene.
// The controllers are registered before the scene that uses them is opened.
class BehavioursTest : public ::testing::Test {
 protected:
  BehavioursTest() : engine(EngineConfig{fixturePath("behaviours"), 1, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
    // EXPECT and not ASSERT, because ASSERT returns from the function and cannot be used in a
    // constructor.
    EXPECT_TRUE(engine.openFirst("Behaviours"));
    // A frame of no length lets the components start without moving game time, so the times in the
    // tests count from zero.
    engine.frame(0);
  }
  void run(double seconds) {
    // Rounded to the nearest frame, since a product with a fraction such as 0.55 can land just
    // below a whole number and a plain cast would lose a frame; 0.55 seconds are 33 frames.
    for (int n = static_cast<int>(std::lround(seconds * 60)); n > 0; --n) engine.frame(1.0 / 60);
  }
  // The name must exist in the scene, as the result is dereferenced at once.
  GameObject& obj(std::string_view name) { return *engine.findAny(name); }
  // A press at one world point, drags through the others, and a release at the last.
  void drag(std::initializer_list<Vec3> points) {
    // The list needs at least one point. A frame follows each pointer event so that the components
    // see the press, every move and the release one at a time.
    auto it = points.begin();
    engine.input().pointerDown(pixel(it->x, it->y));
    engine.frame(1.0 / 60);
    for (++it; it != points.end(); ++it) {
      engine.input().pointerMove(pixel(it->x, it->y));
      engine.frame(1.0 / 60);
    }
    const Vec3 last = *(points.end() - 1);
    engine.input().pointerUp(pixel(last.x, last.y));
    engine.frame(1.0 / 60);
  }
  BowlMixingAnimation& bowl() { return obj("Mixer").need<BowlMixingAnimation>(); }
  const std::string& paste() { return obj("Paste").need<SpriteRenderer>().sprite; }

  Engine engine;
};

TEST_F(BehavioursTest, DragFollowsWithItsOffsetAndReturnsWhateverItsCallbacksDid) {
  auto& d = obj("Ingredient").need<Drag>();
  EXPECT_FALSE(engine.input().multiTouch) << "switched off when it started";
  std::vector<std::string> heard;
  d.ActionDownEvent.add([&] { heard.push_back("down"); });
  d.ActionMoveEvent.add([&] {
    heard.push_back("move " + std::to_string(obj("Ingredient").position().x));
    obj("Ingredient").setPosition({9, 9, 0});  // a callback that moves it away
  });
  // The returned id is kept so that this callback alone can be removed for the second drag.
  const int up = d.ActionUpEvent.add([&] {
    heard.push_back("up");
    obj("Ingredient").setPosition({-7, 4, 0});
  });
  // Pressed half a unit right of its centre, dragged two units left.
  drag({{1.5f, -2}, {0.5f, -2}, {-0.5f, -2}});
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "move 0.000000", "move -1.000000", "up"}));
  EXPECT_EQ(obj("Ingredient").position(), (Vec3{1, -2, 0}));
  EXPECT_EQ(d.offset, (Vec3{-0.5f, 0, 0}));

  // With the up callback gone, the drag must still bring the ingredient home by itself. This press
  // is at the centre, so the offset is 0 and the pointer's x of 3 is also the object's.
  d.ActionUpEvent.remove(up);
  heard.clear();
  drag({{1, -2}, {3, 1}});
  EXPECT_EQ(heard, (std::vector<std::string>{"down", "move 3.000000"}));
  EXPECT_EQ(obj("Ingredient").position(), (Vec3{1, -2, 0}));
}

TEST_F(BehavioursTest, ADragAddedWhileThePointerIsDownMovesNothingOnThatRelease) {
  GameObject& sticker = obj("Sticker");
  engine.input().pointerDown(pixel(-3, 3));
  engine.frame(1.0 / 60);
  // Attached mid-press (as the helper's AddDrag may): it saw no press here.
  sticker.attach(engine.controllers().find("Drag")->make());
  // Gives the new component a frame to start in while the pointer is still held, before any move.
  engine.frame(1.0 / 60);
  engine.input().pointerMove(pixel(-1, 1));
  engine.frame(1.0 / 60);
  engine.input().pointerUp(pixel(-1, 1));
  engine.frame(1.0 / 60);
  EXPECT_EQ(sticker.position(), (Vec3{-1, 1, 0})) << "the free drag followed";
  // Without a press of its own the new Drag sends it nowhere, not to (0, 0).
  EXPECT_EQ(errorLines(engine.log().take()), std::vector<std::string>{});
}

// The drags build on each other. With the room at y -1, world y 0.06 is local 1.06, and that never
// changes, so the backdrop slides sideways only. It goes from 0 to 2; the next drag adds 7, and 9
// is cut to 2.49; the last takes 9 away, and -6.51 is cut to -2.49. The sticker moves freely in
// both directions.
TEST_F(BehavioursTest, TheBackdropNamedBgSlidesWithinItsLimitsAndOthersGoWhereDropped) {
  // The room stands at y -1: bg's centre is at world (0, 0.06).
  drag({{0, 0}, {1, 1}, {2, 2}});
  EXPECT_EQ(obj("bg").localPosition, (Vec3{2, 1.06f, 0}));
  drag({{2, 0}, {9, -3}});
  EXPECT_EQ(obj("bg").localPosition, (Vec3{2.49f, 1.06f, 0}));
  drag({{1, 0}, {-8, 0}});
  EXPECT_EQ(obj("bg").localPosition, (Vec3{-2.49f, 1.06f, 0}));

  drag({{-3, 3}, {-2, 4.5f}});
  EXPECT_EQ(obj("Sticker").position(), (Vec3{-2, 4.5f, 0}));
}

// Stages come one second apart: the first is there at 1.05 seconds and the second at 2.05. The
// first half second only fades the paste in, and the check at 1.55 falls inside the flip between
// two stages.
TEST_F(BehavioursTest, TheBowlShowsItsStagesInTurnAndStartingTwiceDoesNothingMore) {
  EXPECT_EQ(bowl().limit, 3);
  bowl().StartAnimation();
  bowl().StartAnimation();
  EXPECT_EQ(engine.routines().liveCount(), 1u) << "one stage timer";
  run(0.5);
  EXPECT_FLOAT_EQ(obj("Paste").need<SpriteRenderer>().color.a, 1) << "faded in";
  EXPECT_EQ(paste(), "");
  run(0.55);
  EXPECT_EQ(paste(), "Stage/1");
  EXPECT_FALSE(obj("Paste").need<SpriteRenderer>().flipX);
  run(0.5);
  EXPECT_TRUE(obj("Paste").need<SpriteRenderer>().flipX) << "the flip's first half";
  run(0.5);
  EXPECT_EQ(paste(), "Stage/2");
  // Three more seconds would have brought the third stage if the timer were still running. The
  // flip must not be left half done, so `flipX` is checked again afterwards.
  bowl().StopAnimation();
  run(3);
  EXPECT_EQ(paste(), "Stage/2");
  EXPECT_EQ(bowl().counterOfLimit, 2);
  EXPECT_FALSE(obj("Paste").need<SpriteRenderer>().flipX);

  // Not complete yet: completing does nothing.
  bowl().CompleteAnimation("Bowl", "Cone", 0, 1, 0.5f);
  // Four seconds are longer than the whole exit takes once the bowl is complete, so an exit begun
  // by mistake would show in the position and in the missing `Drag`.
  run(4);
  EXPECT_EQ(obj("Bowl").position(), (Vec3{0, -3, 0}));
  EXPECT_NE(obj("Bowl").get<Drag>(), nullptr);

  // A later start goes on with the next stage, then the timer idles.
  bowl().StartAnimation();
  run(1.05);
  EXPECT_EQ(paste(), "Stage/3");
  run(3);
  EXPECT_EQ(paste(), "Stage/3");
  EXPECT_EQ(bowl().counterOfLimit, 3);
}

// Counted from `CompleteAnimation`, the bowl stands still at 1.9 seconds and is moving at 2.45,
// while the cone has yet to set off. By 3.05 both have arrived, the cone at the local position
// (0.5, 1) given in the call.
TEST_F(BehavioursTest, CompletingSendsTheBowlOffAndBringsTheConeIn) {
  bowl().StartAnimation();
  run(3.1);
  ASSERT_EQ(bowl().counterOfLimit, 3);
  bowl().CompleteAnimation("Bowl", "Cone", 0.5f, 1, 0.5f);
  EXPECT_EQ(obj("Bowl").get<Drag>(), nullptr) << "the bowl can no longer be dragged";
  run(1.9);
  EXPECT_EQ(obj("Bowl").position(), (Vec3{0, -3, 0})) << "it waits two seconds";
  run(0.55);
  EXPECT_GT(obj("Bowl").position().x, 0);
  EXPECT_EQ(obj("Cone").position(), (Vec3{-20, 0, 0})) << "the cone waits half a second more";
  run(0.6);
  EXPECT_EQ(obj("Bowl").position(), (Vec3{20, -3, 0}));
  EXPECT_EQ(obj("Cone").localPosition, (Vec3{0.5f, 1, 0}));
}

TEST_F(BehavioursTest, AMaskIsACopyAtThePointWithItsSound) {
  // Empties the log of what was written while the scene opened, so that the check below sees only
  // the lines of the two masks.
  engine.log().take();
  // The spawner is looked up by its type name and used through `Controller`, so its handler is
  // called by name with a list of values, as content would call it.
  auto* spawner = dynamic_cast<Controller*>(obj("Mixer").getByTypeName("FinalScene"));
  ASSERT_NE(spawner, nullptr);
  const std::vector<Value> at{0.5, -1.25};
  spawner->callHandler("AddMask", at);
  spawner->callHandler("AddMask", std::vector<Value>{-1.0, 1.0});
  EXPECT_EQ(engine.log().take(), (std::vector<std::string>{"Rect Start", "Rect Start"}));
  EXPECT_TRUE(obj("eatingsound").need<AudioSource>().playing());
  GameObject& hand = obj("Hand");
  // The original is child 0 and the two copies come after it in the order they were made.
  ASSERT_EQ(hand.childCount(), 3u);
  EXPECT_EQ(hand.child(1).name(), "DepthMask");
  EXPECT_EQ(hand.child(1).position(), (Vec3{0.5f, -1.25f, 0}));
  EXPECT_EQ(hand.child(1).localRotation, (Vec3{}));
  EXPECT_EQ(hand.child(2).position(), (Vec3{-1, 1, 0}));
  EXPECT_EQ(hand.child(0).position(), (Vec3{20, 2, 0})) << "the original stays put";
}

// A tilt repeated on every frame would add 5 degrees 60 times in the one-second run, 300 in all,
// so the unchanged angles show that each acts once.
TEST_F(BehavioursTest, TiltsAndParameterSettersActOnceWhenTheyStart) {
  EXPECT_FLOAT_EQ(obj("Tilted").localRotation.z, 20) << "Rotation and ButtonEffect, 5 each";
  EXPECT_FLOAT_EQ(obj("Turned").localRotation.z, -15);
  auto& animator = obj("Puppet").need<Animator>();
  EXPECT_EQ(animator.getInteger("test"), 1);
  EXPECT_EQ(animator.getInteger("Val"), 0);
  // Overwrites the value set at the start; a setter that wrote on every frame would put 1 back
  // during the next second.
  animator.setInteger("test", 4);
  run(1);
  EXPECT_FLOAT_EQ(obj("Tilted").localRotation.z, 20);
  EXPECT_FLOAT_EQ(obj("Turned").localRotation.z, -15);
  EXPECT_EQ(animator.getInteger("test"), 4);
  // Switched on later, a tilt starts then, once.
  GameObject& later = obj("LaterTilt");
  EXPECT_FLOAT_EQ(later.localRotation.z, 0);
  // The component is disabled when the scene opens, which is why the angle is still 0 just before
  // this.
  dynamic_cast<Behaviour*>(later.getByTypeName("Rotation"))->setEnabled(true);
  run(0.5);
  EXPECT_FLOAT_EQ(later.localRotation.z, 5);
}

}  // namespace
}  // namespace bride
