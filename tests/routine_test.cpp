// Timed routines through engine frames: when waits end, how routines end with
// their controller, scheduled calls, and a routine that reaches a missing object.
#include <algorithm>
#include <memory>

#include "engine_test_util.h"

namespace bride {
namespace {

class Routines : public EngineTest {};

// Leaves *at alone until the wait ends, so a caller that sets it to 0 first can poll for the frame
// number.
Routine markAfter(Engine& e, double seconds, std::uint64_t* at) {
  co_await wait(seconds);
  *at = e.frameCount();
}

Routine steps(Engine& e, std::vector<std::string>* out) {
  out->push_back("begin " + std::to_string(e.frameCount()));
  co_await wait(0.5);
  out->push_back("half " + std::to_string(e.frameCount()));
  co_await wait(0.5);
  out->push_back("end " + std::to_string(e.frameCount()));
}

// Counts its steps; `held` lives in the routine's frame, so it expires when the
// frame is destroyed.
Routine counter(int* steps, std::shared_ptr<int> held) {
  // Never finishes by itself, so only destroying the frame can release `held`; the zero wait gives
  // one step per engine frame.
  for (;;) {
    co_await wait(0);
    ++*steps;
    (void)held;
  }
}

Routine reachMissing(Probe* p, bool viaLink) {
  // At 1/60 s a frame this ends on the 15th, so the failure below comes while the engine steps the
  // routine, not inside startRoutine.
  co_await wait(0.25);
  if (viaLink)
    p->Target->setActive(false);
  else
    p->find("Nope");
  p->note("went on");
}

// Started on frame 3 at 60 frames a second, each half-second wait takes 30 frames: 3 + 30 = 33,
// then 63. The 70 frames run to 73, past the end.
TEST_F(Routines, RunAtOnceToTheFirstWaitThenStepAfterEachWait) {
  Probe& p = addProbe("R", "R");
  frames(3);
  std::vector<std::string> out;
  RoutineId id = p.startRoutine("Steps", steps(engine, &out));
  // Checked before another frame runs: startRoutine itself must have carried the body to its first
  // wait.
  EXPECT_EQ(out, std::vector<std::string>{"begin 3"});
  frames(70);
  EXPECT_EQ(out, (std::vector<std::string>{"begin 3", "half 33", "end 63"}));
  EXPECT_FALSE(engine.routines().running(id));
}

TEST_F(Routines, WaitEndsOnTheFirstFrameAtWhichItsGameTimeHasPassed) {
  struct Case {
    double dt;
    float timeScale;
    int warmup;  // frames run before the routine starts
    double seconds;
    std::uint64_t frames;  // frames after the start at which the wait ends
  };
  // 4.2 s of float-rounded frame times still ends on frame 252 (within 1e-6); a zero
  // wait ends on the next frame; 0.02 is not exact in float, and 2500 frames of it
  // must not drift past the tolerance.
  const Case cases[] = {
      {1.0 / 60, 1, 0, 4.2, 252}, {1.0 / 60, 1, 7, 1, 60}, {0.1, 1, 0, 0.3, 3},
      {0.1, 0.5f, 0, 1, 20},      {1.0 / 60, 2, 3, 1, 30}, {1.0 / 30, 1, 2, 0, 1},
      {0.02, 1, 0, 50, 2500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dt " + std::to_string(c.dt) + " x" + std::to_string(c.timeScale) + ", " +
                 std::to_string(c.seconds) + " s");
    Probe& p = addProbe("R", "R");
    engine.timeScale = c.timeScale;
    frames(c.warmup, c.dt);
    std::uint64_t start = engine.frameCount(), at = 0;
    p.startRoutine("Wait", markAfter(engine, c.seconds, &at));
    // The five spare frames let a late wait show its real count, and the limit keeps one that
    // never ends from hanging the test. For nonzero waits the expected count is seconds / (dt *
    // timeScale): 1 / (0.1 * 0.5) = 20.
    for (std::uint64_t i = 0; i < c.frames + 5 && at == 0; ++i) engine.frame(c.dt);
    EXPECT_EQ(at - start, c.frames);
    engine.timeScale = 1;
    engine.destroy(p.object());
  }
}

TEST_F(Routines, EndWithTheirControllerAndNeverStepAgain) {
  struct Case {
    const char* name;
    void (*end)(Engine&, Probe&, RoutineId);
  };
  const Case cases[] = {
      {"destroying its object", [](Engine& e, Probe& p, RoutineId) { e.destroy(p.object()); }},
      {"destroying the controller", [](Engine& e, Probe& p, RoutineId) { e.destroy(p); }},
      {"stopAllRoutines", [](Engine&, Probe& p, RoutineId) { p.stopAllRoutines(); }},
      {"stopRoutine", [](Engine&, Probe& p, RoutineId id) { p.stopRoutine(id); }},
      {"a scene load",
       [](Engine& e, Probe&, RoutineId) {
         e.loadScene("Second");
         e.frame(1.0 / 60);  // the rest of this frame still runs in the old scene
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Probe& p = addProbe("R", "R");
    int count = 0;
    auto held = std::make_shared<int>(0);
    std::weak_ptr<int> watch = held;
    // Moving the pointer leaves the routine as sole owner; a copy kept here would stop `watch`
    // from expiring.
    RoutineId id = p.startRoutine("Count", counter(&count, std::move(held)));
    frames(3);
    ASSERT_EQ(count, 3);
    c.end(engine, p, id);
    // Read after the ending, because the scene-load case runs a frame of its own in which the
    // counter may still step.
    int atEnd = count;
    frames(3);
    EXPECT_EQ(count, atEnd);
    EXPECT_FALSE(engine.routines().running(id));
    EXPECT_TRUE(watch.expired());
  }
}

TEST_F(Routines, InvokeCallsOnceAndInvokeRepeatingUntilStopped) {
  Probe& p = addProbe("R", "R");
  std::vector<std::uint64_t> once, beats;
  p.invoke("Once", 0.5, [&] { once.push_back(engine.frameCount()); });
  RoutineId beat =
      p.invokeRepeating("Beat", 0.25, 0.5, [&] { beats.push_back(engine.frameCount()); });
  // The repeating call first fires at 0.25 s, frame 15, then every 30 frames: 45, 75. The next
  // would be 105, inside the 60 frames run after the stop.
  frames(80);
  EXPECT_EQ(once, std::vector<std::uint64_t>{30});
  EXPECT_EQ(beats, (std::vector<std::uint64_t>{15, 45, 75}));
  p.stopRoutine(beat);
  frames(60);
  EXPECT_EQ(once.size(), 1u);
  EXPECT_EQ(beats.size(), 3u);
}

TEST_F(Routines, ARoutineThatReachesAMissingObjectLogsOneLineAndTheGameGoesOn) {
  struct Case {
    bool viaLink;
    const char* what;
  };
  for (const Case& c : {Case{false, "no active object named \"Nope\""}, Case{true, "is not set"}}) {
    SCOPED_TRACE(c.what);
    Probe& p = addProbe("Blinker", "B");
    p.Ticker = true;
    frames(1);  // starts the ticker
    RoutineId id = p.startRoutine("Blink", reachMissing(&p, c.viaLink));
    // Drops what the setup logged, so the lines taken after the 20 frames come from those alone.
    lines();
    frames(20);
    std::vector<std::string> errs, log = lines();
    for (const std::string& l : log)
      if (l.starts_with("error:")) errs.push_back(l);
    ASSERT_EQ(errs.size(), 1u);
    EXPECT_TRUE(errs[0].starts_with("error: Probe on Blinker: Blink: ")) << errs[0];
    EXPECT_NE(errs[0].find(c.what), std::string::npos) << errs[0];
    EXPECT_EQ(std::count(log.begin(), log.end(), "B went on"), 0);
    EXPECT_FALSE(engine.routines().running(id));
    frames(2);
    // Only the routine ended: the probe still updates and its ticker still ticks, once a frame
    // each.
    EXPECT_EQ(lines(), (std::vector<std::string>{"B update", "B tick", "B update", "B tick"}));
    engine.destroy(p.object());
  }
}

TEST_F(Routines, TheErrorLineNamesARoutineWhoseNameWasBuiltAtRunTime) {
  Probe& p = addProbe("Blinker", "B");
  {
    // The name is destroyed at the end of this block, well before the error is logged some 15
    // frames later, so the error line can't depend on the caller's string.
    std::string name = "Blink" + std::to_string(2) + " of the second row";
    p.startRoutine(name, reachMissing(&p, false));
  }
  lines();
  frames(20);
  std::vector<std::string> errs = errors();
  ASSERT_EQ(errs.size(), 1u);
  EXPECT_TRUE(errs[0].starts_with("error: Probe on Blinker: Blink2 of the second row: "))
      << errs[0];
}

}  // namespace
}  // namespace bride
