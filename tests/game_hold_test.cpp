// Holding the game: a full-screen advert in front of it stops game time,
// routines, tweens, animators, particles and sounds, and everything goes on
// from where it stood when the advert closes; a dialog over the game holds it
// the same way while its own interface-time tweens and routines, and the
// music, run on. Headless, an interstitial closes by itself on the next frame.
#include <gtest/gtest.h>

#include <set>

#include "engine_test_util.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/tweening.h"

namespace bride {
namespace {

// What the mixer would be playing.
struct Heard : AudioBackend {
  std::set<const AudioSource*> on;
  void started(const AudioSource& s) override { on.insert(&s); }
  void stopped(const AudioSource& s) override { on.erase(&s); }
};

class GameHold : public EngineTest {
 protected:
  GameHold() {
    engine.audio().setBackend(&heard);
    EXPECT_TRUE(engine.openFirst("Second"));
    engine.frame(0);
  }
  ~GameHold() override { engine.audio().setBackend(nullptr); }

  // A one-second linear move on game time, a two-second one on interface
  // time, a looping effect, a one-shot, the music, a particle burst and a
  // routine that counts its steps, all started now.
  void startEverything() {
    GameObject& box = engine.create("Box");
    moveX(box, 10, 1, {.ease = Ease::Linear});
    GameObject& popup = engine.create("Popup");
    moveX(popup, 10, 2, {.ease = Ease::Linear, .clock = TimeBase::Interface});
    boxObj = &box;
    popupObj = &popup;

    loop = &engine.create("Loop").add<AudioSource>();
    loop->loop = true;
    loop->play();
    music = &engine.create("Music").add<AudioSource>();
    music->loop = true;
    music->setIgnorePause(true);
    music->play();
    oneShot = &engine.create("Shot").add<AudioSource>();
    oneShot->clip = "shot";
    engine.audio().setClipLength("shot", 0.45);
    oneShot->play();

    burst = &engine.create("Burst").add<ParticleEffect>();
    burst->duration = 0.45;
    burst->play();

    Probe& p = addProbe("Counter", "C");
    p.startRoutine("Count", count(p));
  }
  Routine count(Probe& p) {
    for (;;) {
      co_await wait(0.1);
      ++p.Count;
    }
  }
  int steps() { return engine.findAny("Counter")->get<Probe>()->Count; }

  Heard heard;
  GameObject* boxObj = nullptr;
  GameObject* popupObj = nullptr;
  AudioSource* loop = nullptr;
  AudioSource* music = nullptr;
  AudioSource* oneShot = nullptr;
  ParticleEffect* burst = nullptr;
};

constexpr double kDt = 0.01;

TEST_F(GameHold, AnAdvertInFrontStopsEverythingAndItGoesOnFromWhereItStood) {
  engine.ads().setAutoClose(false);  // the player looks at it until she closes it
  startEverything();
  frames(25, kDt);  // 0.25 s
  const double before = engine.time();
  EXPECT_NEAR(boxObj->localPosition.x, 2.5, 1e-4);
  EXPECT_EQ(steps(), 2);
  EXPECT_EQ(heard.on.size(), 3u);

  engine.ads().showInterstitial();
  frames(300, kDt);  // three seconds in front of the game
  EXPECT_EQ(engine.time(), before);
  EXPECT_NEAR(boxObj->localPosition.x, 2.5, 1e-4);
  EXPECT_NEAR(popupObj->localPosition.x, 1.25, 1e-4) << "interface time stops too";
  EXPECT_EQ(steps(), 2);
  EXPECT_TRUE(burst->playing());
  EXPECT_TRUE(oneShot->playing()) << "held in place, not ended";
  EXPECT_TRUE(heard.on.empty()) << "every sound is silent, the music too";

  engine.ads().closeInterstitial();
  EXPECT_TRUE(heard.on.empty()) << "it all goes on with the next frame";
  frames(25, kDt);  // 0.5 s of game time in all
  EXPECT_NEAR(engine.time(), before + 0.25, 1e-9);
  EXPECT_NEAR(boxObj->localPosition.x, 5, 1e-4);
  EXPECT_NEAR(popupObj->localPosition.x, 2.5, 1e-4);
  EXPECT_EQ(steps(), 5);
  EXPECT_FALSE(oneShot->playing()) << "its 0.45 s are over";
  EXPECT_FALSE(burst->playing());
  EXPECT_EQ(heard.on, (std::set<const AudioSource*>{loop, music}));
}

TEST_F(GameHold, ADialogHoldsTheGameWhileItsOwnTweensRoutinesAndSoundsRun) {
  startEverything();
  frames(25, kDt);
  engine.holdForDialog(true);
  EXPECT_EQ(heard.on, std::set<const AudioSource*>{music}) << "the music plays on";
  AudioSource& click = engine.create("Click").add<AudioSource>();
  click.clip = "shot";
  click.play();
  EXPECT_TRUE(heard.on.contains(&click)) << "the dialog's own sound is heard";
  Probe& dialog = addProbe("Dialog", "D");
  dialog.startRoutine("Count", count(dialog), TimeBase::Interface);

  const double before = engine.time();
  frames(100, kDt);
  EXPECT_EQ(engine.time(), before);
  EXPECT_NEAR(boxObj->localPosition.x, 2.5, 1e-4);
  EXPECT_EQ(steps(), 2);
  EXPECT_TRUE(burst->playing());
  EXPECT_NEAR(popupObj->localPosition.x, 6.25, 1e-4) << "1.25 s of its two";
  EXPECT_EQ(dialog.Count, 10);
  EXPECT_FALSE(click.playing()) << "the dialog's short sound has ended";

  engine.holdForDialog(false);
  EXPECT_EQ(heard.on, (std::set<const AudioSource*>{loop, music, oneShot}));
  frames(25, kDt);
  EXPECT_NEAR(boxObj->localPosition.x, 5, 1e-4);
  EXPECT_EQ(steps(), 5);
}

TEST_F(GameHold, ADialogsHoldEndsWithItsScene) {
  engine.holdForDialog(true);
  ASSERT_TRUE(engine.held());
  engine.loadScene("Second");
  frames(1, kDt);
  EXPECT_FALSE(engine.held());
  const double before = engine.time();
  frames(1, kDt);
  EXPECT_NEAR(engine.time(), before + kDt, 1e-9);
}

TEST_F(GameHold, HeadlessAnInterstitialClosesByItselfWithoutHoldingAFrame) {
  GameObject& box = engine.create("Box");
  moveX(box, 10, 1, {.ease = Ease::Linear});
  frames(10, kDt);
  engine.ads().showInterstitial();
  EXPECT_TRUE(engine.ads().interstitialShown()) << "shown until the frame is over";
  frames(10, kDt);
  EXPECT_FALSE(engine.ads().interstitialShown());
  EXPECT_NEAR(engine.time(), 0.2, 1e-9);
  EXPECT_NEAR(box.localPosition.x, 2, 1e-4);
}

}  // namespace
}  // namespace bride
