// The helper's operations over a fixture scene, on the engine's manual clock.
#include "effects/helper.h"

#include <gtest/gtest.h>

#include "effects/drag.h"
#include "effects/scale_btn_effect.h"
#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/components.h"

namespace bride {
namespace {

// Counts the starts of every source, as the mixer would hear them.
class StartCounter : public AudioBackend {
 public:
  void started(const AudioSource&) override { ++starts; }
  int starts = 0;
};

// Opens the Helper scene for each test and steps its clock by hand. `counter` is declared before
// `engine`, so it is destroyed after it and the engine does not outlive the backend it points to.
class HelperTest : public ::testing::Test {
 protected:
  // Controllers are registered before the scene opens, because the loader looks their types up by
  // name. The closing frame of zero length lets the scene start without moving the clock.
  HelperTest() : engine(EngineConfig{fixturePath("behaviours"), 1, 1080, 1920}, nullptr) {
    registerGameControllers(engine.controllers());
    engine.audio().setBackend(&counter);
    EXPECT_TRUE(engine.openFirst("Helper"));
    engine.frame(0);
  }
  ~HelperTest() override { engine.audio().setBackend(nullptr); }
  // Steps whole frames of a sixtieth of a second: run(0.3) makes 18. Rounding keeps a product that
  // lands just under a whole number from losing a frame.
  void run(double seconds) {
    for (int n = static_cast<int>(std::lround(seconds * 60)); n > 0; --n) engine.frame(1.0 / 60);
  }
  Helper& helper() { return *engine.findController<Helper>(); }
  GameObject& obj(std::string_view name) { return *engine.findAny(name); }
  // Counts the live components of type T on the named object. The cast also accepts types derived
  // from T, and a component marked destroyed but still in the list is left out.
  template <class T>
  std::size_t count(std::string_view name) {
    std::size_t n = 0;
    for (const auto& c : obj(name).components())
      if (!c->destroyed() && dynamic_cast<T*>(c.get())) ++n;
    return n;
  }

  StartCounter counter;
  Engine engine;
};

TEST_F(HelperTest, DelayedStepsActInTheOrderTheirWaitsEnd) {
  // The longer wait is asked for first. After 0.3 s only the 0.2 s step has run, giving 9; by 0.6
  // s the 0.5 s step has run too and overwrites it with 5.
  helper().SetSortingOrder("Card", 5, 0.5f);
  helper().SetSortingOrder("Card", 9, 0.2f);
  run(0.3);
  EXPECT_EQ(obj("Card").need<SpriteRenderer>().order, 9);
  run(0.3);
  EXPECT_EQ(obj("Card").need<SpriteRenderer>().order, 5) << "the longer wait acts last";
}

TEST_F(HelperTest, ATargetIsLookedUpWhenItsWaitEnds) {
  helper().PlaySound("Late", 0.5f);             // inactive now, switched on below
  helper().SetAlphaColor("Card", 0.5f, 0.25f);  // renamed below
  // Both waits outlast these 0.2 s, so the changes below come before either lookup: Late is found
  // although it was inactive at the call, and the old name Card is not.
  run(0.2);
  obj("Late").setActive(true);
  obj("Card").setName("Renamed");
  run(0.4);
  EXPECT_TRUE(obj("Late").need<AudioSource>().playing());
  EXPECT_EQ(obj("Renamed").need<SpriteRenderer>().color, (Color{1, 1, 1, 1}));
  EXPECT_EQ(errorLines(engine.log().take()),
            std::vector<std::string>{
                "error: Helper on Helpers: SetAlphaColor: no active object named \"Card\""});
}

TEST_F(HelperTest, PlaySoundLeavesAPlayingSourceAlone) {
  obj("Chime").need<AudioSource>().play();
  ASSERT_EQ(counter.starts, 1);
  helper().PlaySound("Chime", 0.5f);
  run(0.6);
  EXPECT_EQ(counter.starts, 1);
  EXPECT_TRUE(obj("Chime").need<AudioSource>().playing());
  run(1.5);  // the two-second clip ends
  // With 2.1 s gone the source is idle, so the call that did nothing before now starts it and the
  // count reaches 2.
  helper().PlaySound("Chime", 0);
  run(0.1);
  EXPECT_EQ(counter.starts, 2);
  helper().StopSound("Chime", 0.1f);
  run(0.2);
  EXPECT_FALSE(obj("Chime").need<AudioSource>().playing());
}

TEST_F(HelperTest, EachAttachAddsAnotherBehaviour) {
  // Card brings one Drag from its scene. An attach does not look for one already there, so two
  // more make 3, and the two ScaleBtnEffect calls make 2.
  ASSERT_EQ(count<Drag>("Card"), 1u);
  helper().AddScaleBtn("Card", 0.1f);
  helper().AddScaleBtn("Card", 0.1f);
  helper().AddDrag("Card", 0.2f);
  helper().AddDrag("Card", 0);
  run(0.3);
  EXPECT_EQ(count<ScaleBtnEffect>("Card"), 2u);
  EXPECT_EQ(count<Drag>("Card"), 3u);
  EXPECT_TRUE(errorLines(engine.log().take()).empty());
}

TEST_F(HelperTest, AMissingTargetOrPartLogsOneLineNamingTheOperationAndTheName) {
  Helper& h = helper();
  h.PlaySound("Nope", 0);
  h.StopParticle("Nope", 0.1f);
  h.enable_disable_collider("Spot", false, 0);
  h.SetSortingOrder("Chime", 3, 0);
  h.SetMeshRenderer("Spot", true);
  h.IndicationOn("Nope");
  h.MoveObject("Nope", 1, 1, 1, 0);
  h.SetParticlePosition("Spark", "Nope");
  run(0.2);
  // The first four lines come from operations that report during the call. Even a wait of 0 is
  // left to a later frame, so PlaySound, called first, logs fifth; the 0.1 s wait of StopParticle
  // puts it last.
  EXPECT_EQ(errorLines(engine.log().take()),
            (std::vector<std::string>{
                "error: Helper on Helpers: SetMeshRenderer: object \"Spot\" has no MeshRenderer",
                "error: Helper on Helpers: IndicationOn: no active object named \"Nope\"",
                "error: Helper on Helpers: MoveObject: no active object named \"Nope\"",
                "error: Helper on Helpers: SetParticlePosition: no active object named \"Nope\"",
                "error: Helper on Helpers: PlaySound: no active object named \"Nope\"",
                "error: Helper on Helpers: enable_disable_collider: object \"Spot\" has no "
                "BoxCollider",
                "error: Helper on Helpers: SetSortingOrder: object \"Chime\" has no SpriteRenderer",
                "error: Helper on Helpers: StopParticle: no active object named \"Nope\"",
            }));
  EXPECT_EQ(engine.routines().liveCount(), 0u) << "each step ended";
}

TEST_F(HelperTest, ImmediateAndTweenOperationsActOnTheirTarget) {
  Helper& h = helper();
  h.IndicationOff("Card");
  EXPECT_EQ(obj("Card").localScale, (Vec3{0, 0, 0}));
  h.IndicationOn("Card");
  // IndicationOn does not bring back an earlier scale: it sets x and y to 1, and z stays 0.
  EXPECT_EQ(obj("Card").localScale, (Vec3{1, 1, 0}));
  h.SetMeshRenderer("Card", false);
  EXPECT_FALSE(obj("Card").need<MeshRenderer>().enabled());
  h.SetParticlePosition("Spark", "Spot");
  EXPECT_EQ(obj("Spark").position(), (Vec3{-2, -3, 0}));
  // Half a second of delay, then half a second of movement: x is still 1 after 0.4 s and has
  // reached 3 by 1.1 s.
  h.MoveObjectX("Card", 3, 0.5f, 0.5f);
  h.SetScale("Spot", 2, 3, 0, 0);
  run(0.4);
  EXPECT_FLOAT_EQ(obj("Card").localPosition.x, 1) << "still in its delay";
  run(0.7);
  EXPECT_FLOAT_EQ(obj("Card").localPosition.x, 3);
  EXPECT_EQ(obj("Spot").localScale, (Vec3{2, 3, 0}));
  h.enable_disable_objects(&obj("Switch"), true, 0.3f);
  h.PlayParticle("Spark", 0.1f);
  h.enable_disable_collider("Card", false, 0.1f);
  h.RotateFun("Card", true, 1, 2, "z", 90, 1, 0);
  h.RotateFun("Card", true, 1, 2, "z", 90, 3);
  run(0.4);
  EXPECT_TRUE(obj("Switch").activeSelf());
  EXPECT_TRUE(obj("Spark").need<ParticleEffect>().playing());
  EXPECT_FALSE(obj("Card").need<BoxCollider>().enabled());
  EXPECT_EQ(obj("Card").localRotation, (Vec3{}));
}

TEST_F(HelperTest, LinksLogThenOpenTheDeviceAddressesUnlessSceneContentSetsThem) {
  Helper& h = helper();
  const Device& device = engine.device();
  h.CallBackRateLink();
  h.CallBackMoreLink();
  h.CallBackPolicyLink();
  EXPECT_EQ(engine.log().take(), (std::vector<std::string>{
                                     "_QV Rate Link {" + device.storePage() + "}",
                                     "_QV More Games Link {" + device.developerPage + "}",
                                     "_QV Privacy Policy Link {" + device.privacyPolicy + "}",
                                 }));
  // takeLinks hands over the opened links and empties the list, so the checks further down see
  // only later ones.
  EXPECT_EQ(
      engine.device().takeLinks(),
      (std::vector<std::string>{device.storePage(), device.developerPage, device.privacyPolicy}));
  h.PolicyLink = "file:///etc/passwd";
  h.CallBackPolicyLink();
  EXPECT_TRUE(engine.device().takeLinks().empty()) << "only web addresses open";
  EXPECT_EQ(errorLines(engine.log().take()).size(), 1u);
  // A link that would split the log's line is written with its control
  // characters escaped (the next-line character U+0085 among them).
  h.PolicyLink = "https://example.org/a\nb\x7f\u0085c";
  h.CallBackPolicyLink();
  const std::vector<std::string> lines = engine.log().take();
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "_QV Privacy Policy Link {https://example.org/a\\u000Ab\\u007F\\u0085c}");
  EXPECT_TRUE(engine.device().takeLinks().empty());
}

TEST_F(HelperTest, TheFirstLiveHelperIsTheInstanceUntilItsSceneGoes) {
  EXPECT_EQ(Helper::Instance, &helper());
  GameObject& second = engine.create("Second");
  second.attach(engine.controllers().find("Helper")->make());
  EXPECT_EQ(Helper::Instance, &helper()) << "an earlier live helper stays";
  engine.destroy(obj("Helpers"));
  // Destruction takes effect in a frame, so one of zero length runs before Instance is read.
  engine.frame(0);
  // Second is still there but is not promoted: Instance goes to null, and the next helper
  // attached, Third, takes it.
  EXPECT_EQ(Helper::Instance, nullptr);
  GameObject& third = engine.create("Third");
  auto& made = static_cast<Helper&>(third.attach(engine.controllers().find("Helper")->make()));
  EXPECT_EQ(Helper::Instance, &made);
}

}  // namespace
}  // namespace bride
