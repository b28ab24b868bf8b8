// The frame blink beyond its timings (tests/scripts/contestant_blink.bride):
// no frames while looping ends at once instead of spinning, destroying it
// between frames keeps the frame shown, and a second forward run started
// while one runs goes beside it.
#include <gtest/gtest.h>

#include "effects/blink_animation.h"
#include "engine_test_util.h"
#include "game/game_controllers.h"

namespace bride {
namespace {

// Reaches the forward run that nothing in the game starts.
class CardBlink : public BlinkAnimation {
 public:
  using BlinkAnimation::statCardAnimation;
};

class BlinkTest : public ::testing::Test {
 protected:
  BlinkTest() : engine(EngineConfig{fixturePath("contestant"), 1, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
    engine.controllers().add<CardBlink>("CardBlink");  // placed by code below, not by content
    EXPECT_TRUE(engine.openFirst("Blink"));
    engine.frame(0);
  }
  void run(double seconds) {
    for (int n = static_cast<int>(std::lround(seconds * 60)); n > 0; --n) engine.frame(1.0 / 60);
  }
  std::string sprite(std::string_view name) { return shownSprite(*engine.findAny(name)); }

  Engine engine;
};

TEST_F(BlinkTest, NoFramesWhileLoopingShowsNothingAndEnds) {
  // Running now: the looping and the single run; the empty one has ended.
  EXPECT_EQ(engine.routines().liveCount(), 2u);
  run(2);
  EXPECT_EQ(sprite("Empty"), "Frames/Start");
  EXPECT_EQ(engine.routines().liveCount(), 1u) << "the single run is over too";
}

TEST_F(BlinkTest, DestroyedBetweenFramesItKeepsTheFrameShown) {
  run(0.75);
  ASSERT_EQ(sprite("Looping"), "Frames/A");
  engine.destroy(engine.findAny("Looping")->need<BlinkAnimation>());
  run(3);
  EXPECT_EQ(sprite("Looping"), "Frames/A");
  EXPECT_EQ(engine.routines().liveCount(), 0u);
}

TEST_F(BlinkTest, ASecondForwardRunGoesBesideTheFirst) {
  GameObject& obj = engine.create("Card");
  obj.add<SpriteRenderer>().sprite = "Frames/Start";
  auto made = engine.controllers().find("CardBlink")->make();
  auto& blink = static_cast<CardBlink&>(*made);
  blink.animArray = {"Frames/A", "Frames/B", "Frames/C"};
  blink.loop = true;
  obj.attach(std::move(made));
  engine.frame(0);  // it starts: A at 0.5, B at 1.0, C at 1.5, A at 2.0
  run(1.25);
  EXPECT_EQ(sprite("Card"), "Frames/B");
  blink.statCardAnimation();  // A at 1.75
  run(0.35);
  EXPECT_EQ(sprite("Card"), "Frames/C") << "the first run went on";
  run(0.2);
  EXPECT_EQ(sprite("Card"), "Frames/A") << "and the second shows its own first frame";
}

}  // namespace
}  // namespace bride
