// Tweens driven through engine frames: default easing, instant tweens, exact
// end values, completion frames, delays, which tween owns a property, and
// targets that are destroyed while their tweens run.
#include <memory>

#include "engine_test_util.h"
#include "platform/components.h"
#include "platform/tweening.h"

namespace bride {
namespace {

// One tweenable property: how to set its start, tween it and read it back.
struct Prop {
  const char* name;
  float from, to;  // start and target whose lerp at 1 does not round back to `to`
  void (*set)(GameObject&, float);
  TweenId (*tween)(GameObject&, float to, float duration, TweenOptions);
  float (*get)(GameObject&);
};

const Prop kProps[] = {
    {"moveX", -3.7f, 1, [](GameObject& o, float v) { o.localPosition.x = v; },
     [](GameObject& o, float v, float d, TweenOptions opt) { return moveX(o, v, d, opt); },
     [](GameObject& o) { return o.localPosition.x; }},
    {"moveTo", -3.7f, 1,
     [](GameObject& o, float v) {
       // Sets x and y alike while the getter reads y, so this row covers the axis that the moveX
       // row does not.
       o.localPosition = {v, v, 0};
     },
     [](GameObject& o, float v, float d, TweenOptions opt) {
       return moveTo(o, {v, v, 0}, d, opt);
     },
     [](GameObject& o) { return o.localPosition.y; }},
    {"localMoveY", -3.7f, 0.1f, [](GameObject& o, float v) { o.localPosition.y = v; },
     [](GameObject& o, float v, float d, TweenOptions opt) { return localMoveY(o, v, d, opt); },
     [](GameObject& o) { return o.localPosition.y; }},
    {"scaleX", 12.5f, -0.3f, [](GameObject& o, float v) { o.localScale.x = v; },
     [](GameObject& o, float v, float d, TweenOptions opt) { return scaleX(o, v, d, opt); },
     [](GameObject& o) { return o.localScale.x; }},
    {"rotateTo", 12.5f, -0.3f, [](GameObject& o, float v) { o.localRotation.z = v; },
     [](GameObject& o, float v, float d, TweenOptions opt) {
       return rotateTo(o, {0, 0, v}, d, opt);
     },
     [](GameObject& o) { return o.localRotation.z; }},
    {"fade", 1, 0.1f, [](GameObject& o, float v) { o.get<SpriteRenderer>()->color.a = v; },
     [](GameObject& o, float v, float d, TweenOptions opt) { return fade(o, v, d, opt); },
     [](GameObject& o) { return o.get<SpriteRenderer>()->color.a; }},
    {"fillTo", 1, 0.1f, [](GameObject& o, float v) { o.get<Image>()->fill = v; },
     [](GameObject& o, float v, float d, TweenOptions opt) { return fillTo(o, v, d, opt); },
     [](GameObject& o) { return o.get<Image>()->fill; }},
};

class Tweens : public EngineTest {
 protected:
  // Adds both components because fade works on the SpriteRenderer's colour and fillTo on the
  // Image; one object then suits every row of kProps.
  GameObject& make(std::string name) {
    GameObject& o = engine.create(std::move(name));
    o.add<SpriteRenderer>();
    o.add<Image>();
    return o;
  }
};

TEST_F(Tweens, DefaultEasingIsOutQuad) {
  GameObject& helper = make("Helper");
  GameObject& direct = make("Direct");
  moveX(helper, 1, 1);
  // Bypasses moveX and its TweenOptions, so the default is checked by both routes. Two frames of
  // 0.25 s reach half time, where out-quad gives 1 - 0.5 * 0.5 = 0.75.
  engine.tweens().start({.target = direct.id(), .axes = kX, .to = {1, 0, 0}, .duration = 1});
  frames(2, 0.25);
  EXPECT_FLOAT_EQ(helper.localPosition.x, 0.75f);  // linear would be 0.5
  EXPECT_FLOAT_EQ(direct.localPosition.x, 0.75f);
}

TEST_F(Tweens, ZeroDurationSetsTheValueAtOnceAndTakesThePropertyOver) {
  for (const Prop& p : kProps) {
    SCOPED_TRACE(p.name);
    GameObject& o = make(p.name);
    p.set(o, p.from);
    bool slowDone = false, instantDone = false;
    // Heads for twice the start value, away from p.to (for moveX, -7.4 against 1), so a further
    // write by this tween would show.
    p.tween(o, p.from * 2, 1, {.onComplete = [&] { slowDone = true; }});
    frames(1);
    p.tween(o, p.to, 0, {.onComplete = [&] { instantDone = true; }});
    // No frame runs between the call and these checks: the value and the callback must both have
    // happened inside the call.
    EXPECT_NEAR(p.get(o), p.to, 1e-5);
    EXPECT_TRUE(instantDone);
    frames(90);
    EXPECT_NEAR(p.get(o), p.to, 1e-5) << "the replaced tween wrote again";
    EXPECT_FALSE(slowDone);
  }
}

TEST_F(Tweens, EveryTweenEndsExactlyOnItsTarget) {
  for (float duration : {0.f, 0.75f}) {
    for (Ease ease : {Ease::Linear, Ease::OutBack, Ease::OutBounce, Ease::InOutElastic}) {
      for (const Prop& p : kProps) {
        SCOPED_TRACE(std::string(p.name) + " " + std::string(easeName(ease)) + " over " +
                     std::to_string(duration) + " s");
        GameObject& o = make(p.name);
        p.set(o, p.from);
        bool done = false;
        p.tween(o, p.to, duration, {.ease = ease, .onComplete = [&] { done = true; }});
        frames(60);
        ASSERT_TRUE(done);
        // Exact, not near: interpolating all the way would leave a rounding error with these
        // starts and targets, so this passes only if the last step writes the target itself.
        EXPECT_EQ(p.get(o), p.to);
        engine.destroy(o);
      }
    }
  }
}

TEST_F(Tweens, FinishesOnTheFrameAtWhichItsTimeHasPassed) {
  struct Case {
    double dt;
    float delay, duration;
    // Delay plus duration, divided by dt and counted from 1: 0.5 s and 1 s at 0.25 s a frame make
    // 6.
    std::uint64_t frame;
  };
  // Steps such as 1/60, 0.02 and 0.1 have no exact binary form, so the summed time can land a hair
  // beside the due time; that must not shift the frame.
  const Case cases[] = {
      {1.0 / 60, 0, 0.5f, 30}, {1.0 / 60, 0, 1, 60}, {1.0 / 60, 0.5f, 1, 90},
      {0.02, 0, 0.3f, 15},     {0.1, 0, 4, 40},      {0.25, 0.5f, 1, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("dt " + std::to_string(c.dt) + ", delay " + std::to_string(c.delay) +
                 ", duration " + std::to_string(c.duration));
    GameObject& o = make("Bar");
    std::uint64_t start = engine.frameCount(), doneAt = 0;
    scaleX(o, 4, c.duration,
           {.delay = c.delay, .onComplete = [&] { doneAt = engine.frameCount() - start; }});
    // The five spare frames let a late finish report its real frame, say 16 instead of 15, rather
    // than 0, which stands for not finished.
    for (std::uint64_t i = 0; i < c.frame + 5 && doneAt == 0; ++i) engine.frame(c.dt);
    EXPECT_EQ(doneAt, c.frame);
    engine.destroy(o);
  }
}

TEST_F(Tweens, DelayedTweenTakesItsStartValueWhenTheDelayEnds) {
  GameObject& o = make("Card");
  int firstDone = 0;
  moveX(o, 4, 0.5f, {.ease = Ease::Linear, .onComplete = [&] { ++firstDone; }});
  moveX(o, 10, 1, {.ease = Ease::Linear, .delay = 0.5f});
  // After 0.5 s the first tween has reached 4 and completed: a tween still in its delay does not
  // take the property from it.
  frames(2, 0.25);
  EXPECT_FLOAT_EQ(o.localPosition.x, 4);
  EXPECT_EQ(firstDone, 1);
  // Had the start value been read at the call, it would be 0 and the halfway point 5 instead of 7.
  frames(2, 0.25);
  EXPECT_FLOAT_EQ(o.localPosition.x, 7);  // halfway from 4, where it stood when its delay ended
  frames(2, 0.25);
  EXPECT_FLOAT_EQ(o.localPosition.x, 10);
}

// Starters for the ownership table: one second long unless the name says otherwise.
TweenId moveX5(GameObject& o, TweenOptions t) {
  return moveX(o, 5, 1, t);
}
TweenId moveXMinus5For2s(GameObject& o, TweenOptions t) {
  return moveX(o, -5, 2, t);
}
TweenId moveX5After1(GameObject& o, TweenOptions t) {
  t.delay = 1;
  return moveX(o, 5, 1, t);
}
TweenId moveY7(GameObject& o, TweenOptions t) {
  return moveY(o, 7, 1, t);
}
TweenId moveYMinus3(GameObject& o, TweenOptions t) {
  return moveY(o, -3, 1, t);
}
TweenId localMoveY3(GameObject& o, TweenOptions t) {
  return localMoveY(o, 3, 1, t);
}
TweenId moveTo12(GameObject& o, TweenOptions t) {
  return moveTo(o, {1, 2, 0}, 1, t);
}
TweenId scaleX2(GameObject& o, TweenOptions t) {
  return scaleX(o, 2, 1, t);
}

// What counts is when a tween begins to move, after its delay, not the order of the calls. In the
// last row the 2 s move starts at 0.25 s and loses x when the delayed one begins at 1 s, so it
// never completes.
TEST_F(Tweens, TheLaterStartingTweenWinsOnTheSamePropertyAndAxis) {
  struct Case {
    const char* name;
    TweenId (*first)(GameObject&, TweenOptions);
    TweenId (*second)(GameObject&, TweenOptions);  // started a frame after the first
    Vec3 pos;
    float scaleX;
    // A tween still completes while it keeps an axis: moveTo12 that loses x finishes y, but moveX5
    // has nothing left once moveTo12 takes both.
    bool firstCompletes, secondCompletes;
  };
  const Case cases[] = {
      {"x and y moves coexist", moveX5, moveY7, {5, 7, 0}, 1, true, true},
      {"a whole move takes both axes", moveX5, moveTo12, {1, 2, 0}, 1, false, true},
      {"an x move takes one axis of a whole move", moveTo12, moveX5, {5, 2, 0}, 1, true, true},
      {"local and world moves share axes", localMoveY3, moveYMinus3, {0, -3, 0}, 1, false, true},
      {"scale and position are apart", scaleX2, moveX5, {5, 0, 0}, 2, true, true},
      {"a delayed tween wins", moveX5After1, moveXMinus5For2s, {5, 0, 0}, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& o = make("Card");
    bool firstDone = false, secondDone = false;
    c.first(o, {.onComplete = [&] { firstDone = true; }});
    frames(1, 0.25);
    c.second(o, {.onComplete = [&] { secondDone = true; }});
    // Four seconds, past the latest possible end in the table: a 2 s move begun at 0.25 s would
    // run to 2.25 s.
    frames(16, 0.25);
    EXPECT_FLOAT_EQ(o.localPosition.x, c.pos.x);
    EXPECT_FLOAT_EQ(o.localPosition.y, c.pos.y);
    EXPECT_FLOAT_EQ(o.localScale.x, c.scaleX);
    EXPECT_EQ(firstDone, c.firstCompletes);
    EXPECT_EQ(secondDone, c.secondCompletes);
    // A replaced tween has to be removed, not just left idle.
    EXPECT_EQ(engine.tweens().liveCount(), 0u);
    engine.destroy(o);
  }
}

TEST_F(Tweens, DestroyedTargetEndsItsTweensSilentlyAndSparesTheObjectInItsSlot) {
  GameObject& doomed = make("Doomed");
  GameObject& timer = make("Timer");
  const ObjectId doomedId = doomed.id();
  bool doomedDone = false;
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> held = token;
  moveX(doomed, 5, 1, {.onComplete = [&doomedDone, token] { doomedDone = true; }});
  // Still waiting when the object goes at 0.5 s, so a delayed tween is covered as well as a
  // running one.
  fade(doomed, 0, 1, {.delay = 0.75f});
  // Leaves the callback's copy as the sole owner, so held expires exactly when the callback is
  // released.
  token.reset();
  // Destroyed after the tween step of a frame, so its slot is free by the next one.
  moveX(timer, 1, 0.5f, {.onComplete = [&] { engine.destroy(doomed); }});
  frames(2, 0.25);
  ASSERT_EQ(engine.objects().get(doomedId), nullptr);

  GameObject& heir = make("Heir");
  // Fatal, because unless the new object takes the old slot the checks below would pass without
  // proving anything. The generation is what tells the two ids apart.
  ASSERT_EQ(heir.id().index, doomedId.index) << "the pool did not reuse the slot";
  ASSERT_NE(heir.id().gen, doomedId.gen);
  // Two seconds outlast both tweens, due at 1 s and 1.75 s. Matched by slot index alone, they
  // would have moved the heir towards 5 and faded it out.
  frames(8, 0.25);
  EXPECT_EQ(heir.localPosition.x, 0);
  EXPECT_EQ(heir.get<SpriteRenderer>()->color.a, 1);
  EXPECT_FALSE(doomedDone);
  EXPECT_EQ(engine.tweens().liveCount(), 0u);
  EXPECT_TRUE(held.expired()) << "the callback of an ended tween is still held";
}

}  // namespace
}  // namespace bride
