// Scene loads and component lifecycles frame by frame, read back from the log
// the probes write, and handlers that reach missing objects while the game runs.
#include "engine_test_util.h"
#include "platform/components.h"

namespace bride {
namespace {

using Lines = std::vector<std::string>;

class Scenes : public EngineTest {};

TEST_F(Scenes, ALoadRequestedDuringAFrameTakesEffectAtItsEnd) {
  ASSERT_TRUE(engine.openFirst("First"));
  GameObject* music = engine.findAny("Music");
  ASSERT_NE(music, nullptr);
  music->keepAcrossLoads();
  EXPECT_EQ(lines(), (Lines{"K enable", "A enable"}));

  frames(1);
  EXPECT_EQ(lines(), (Lines{"K start", "A start", "K update", "A update"}));
  // A asks for the load in its second update; its routine still steps in that
  // frame, then the old scene goes and the new one wakes.
  frames(1);
  EXPECT_EQ(lines(), (Lines{"K update", "A update", "K tick", "A tick", "A destroy", "B enable"}));
  EXPECT_EQ(engine.sceneName(), "Second");
  EXPECT_FALSE(engine.sceneChangePending());
  // The new scene's component starts on the next frame; the kept one goes on
  // without starting again, and nothing of the old scene steps.
  frames(1);
  EXPECT_EQ(lines(), (Lines{"B start", "K update", "B update", "K tick"}));
  frames(1);
  EXPECT_EQ(lines(), (Lines{"K update", "B update", "K tick"}));

  ASSERT_EQ(engine.findAny("Music"), music);
  auto* sprite = music->get<SpriteRenderer>();
  ASSERT_NE(sprite, nullptr);
  EXPECT_EQ(sprite->sprite, "Fx/Dot");
  EXPECT_EQ(sprite->order, 3);
  ASSERT_NE(music->get<Probe>(), nullptr);
  EXPECT_EQ(music->get<Probe>()->updates, 4);
  ASSERT_NE(engine.findAny("Ctl"), nullptr);
  EXPECT_EQ(engine.findAny("Ctl")->get<Probe>()->Tag, "B");
}

TEST_F(Scenes, AComponentOnAnInactiveObjectStartsOnTheFrameAfterItIsSwitchedOn) {
  ASSERT_TRUE(engine.openFirst("Hidden"));
  EXPECT_EQ(lines(), (Lines{"W enable"}));
  frames(1);
  EXPECT_EQ(lines(), (Lines{"W start", "W update"}));
  frames(1);  // W switches Sleeper on in its second update
  EXPECT_EQ(lines(), (Lines{"W update", "S enable"}));
  frames(1);
  EXPECT_EQ(lines(), (Lines{"S start", "W update", "S update"}));

  // Switched on between frames, through its parent.
  engine.findAny("Box")->setActive(true);
  EXPECT_EQ(lines(), (Lines{"I enable"}));
  frames(1);
  EXPECT_EQ(lines(), (Lines{"I start", "W update", "S update", "I update"}));
}

TEST_F(Scenes, AHandlerThatReachesAMissingObjectLogsOneLineAndTheGameGoesOn) {
  struct Case {
    const char* button;
    const char* line;  // the start of the error line
    const char* what;
  };
  const Case cases[] = {
      {"UnsetButton", "error: Probe on Ctl: UseTarget: ", "Target is not set"},
      {"NopeButton", "error: Probe on Ctl: FindNope: ", "no active object named \"Nope\""},
      {"GoneButton", "error: Probe on Aimed: UseTarget: ", "Target points to a destroyed object"},
  };
  ASSERT_TRUE(engine.openFirst("Faults"));
  frames(1);
  engine.destroy(*engine.findAny("Gone"));
  frames(1);
  lines();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    EXPECT_EQ(engine.press(*engine.findAny(c.button)), std::nullopt);
    Lines log = lines();
    ASSERT_EQ(log.size(), 1u) << "one line and nothing after the failing step";
    EXPECT_TRUE(log[0].starts_with(c.line)) << log[0];
    EXPECT_NE(log[0].find(c.what), std::string::npos) << log[0];

    frames(1);
    EXPECT_EQ(lines(), (Lines{"F update", "G update", "F tick"}));
    EXPECT_EQ(engine.press(*engine.findAny("PingButton")), std::nullopt);
    EXPECT_EQ(lines(), (Lines{"F ping"}));
  }
}

}  // namespace
}  // namespace bride
