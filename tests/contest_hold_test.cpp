// The contest is always seen from its start: an interstitial the player looks
// at, or the leave dialog she opens with the back key, holds the whole show,
// so the Next control comes exactly that much later while the contest's own
// game time is the same. Played in a real theme scene on the manual clock.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "contest/velmora_random.h"
#include "game/game_controllers.h"
#include "platform/engine.h"
#include "shell/game_manager.h"
#include "studio/velmora_dressup.h"

namespace bride {
namespace {

constexpr double kDt = 0.01;

struct Hold {
  long adFrames = 0;      // how long the player looks at the interstitial
  long dialogAt = -1;     // frames after Submit at which she presses back
  long dialogFrames = 0;  // and how long the leave dialog stays open
};

struct Show {
  long frames = 0;       // from Submit to the Next control
  double gameTime = 0;   // the contest's own time over the same span
  float popupScale = 0;  // the leave dialog's scale just before it closed
  double timeInDialog = 0;
};

class ContestHold : public ::testing::Test {
 protected:
  void run(double seconds) {
    for (long n = std::lround(seconds / kDt); n > 0; --n) engine->frame(kDt);
  }
  void press(std::string_view name) {
    GameObject* o = engine->findActive(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_EQ(engine->press(*o), std::nullopt) << name;
  }

  Show play(const Hold& hold) {
    engine = std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, 5, 1080, 1920}, nullptr);
    registerGameControllers(engine->controllers());
    GameManager& record = GameManager::Instance();
    record.ThemeName = "royalprincess";
    record.DressWear.clear();
    record.Scene_Name.clear();
    engine->ads().setAutoClose(hold.adFrames == 0);
    Show show;
    if (!engine->openFirst("RoyalPrincessGirl")) {
      ADD_FAILURE() << "no theme scene";
      return show;
    }
    engine->frame(0);
    run(3);
    press("Dress_Panel_Button");
    run(1);
    press("Dress_3");
    run(0.5);
    press("NextButton");
    run(1);
    press("Submit_Button");

    GameObject& next = *engine->findController<Velmora_Random>()->NextBtn;
    GameObject& popup = *engine->findController<Velmora_Dressup>()->ExitPU;
    const double start = engine->time();
    bool adSeen = false;
    auto step = [&] {
      engine->frame(kDt);
      ++show.frames;
    };
    while (!next.activeSelf() && show.frames < 10000) {
      if (!adSeen && engine->ads().interstitialShown()) {
        adSeen = true;
        for (long i = 0; i < hold.adFrames; ++i) step();
        engine->ads().closeInterstitial();
      }
      if (show.frames == hold.dialogAt) {
        EXPECT_TRUE(engine->back());
        const double at = engine->time();
        for (long i = 0; i < hold.dialogFrames; ++i) step();
        show.timeInDialog = engine->time() - at;
        show.popupScale = popup.localScale.x;
        EXPECT_TRUE(engine->back());  // closes it again
      }
      step();
    }
    EXPECT_TRUE(next.activeSelf());
    show.gameTime = engine->time() - start;
    return show;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(ContestHold, AHeldInterstitialDelaysNextByExactlyTheTimeItWasHeld) {
  const Show plain = play({});
  EXPECT_EQ(plain.frames, 2871);
  for (long held : {1L, 250L, 1234L}) {
    SCOPED_TRACE(held);
    const Show show = play({.adFrames = held});
    EXPECT_EQ(show.frames, plain.frames + held);
    EXPECT_NEAR(show.gameTime, plain.gameTime, 1e-9);
  }
}

TEST_F(ContestHold, TheLeaveDialogHoldsTheContestWhileItOpens) {
  const Show plain = play({});
  // Eight seconds in: the brides on stage, the first round under way.
  const Show show = play({.dialogAt = 800, .dialogFrames = 300});
  EXPECT_EQ(show.frames, plain.frames + 300);
  EXPECT_NEAR(show.gameTime, plain.gameTime, 1e-9);
  EXPECT_EQ(show.timeInDialog, 0) << "no game time passes under the dialog";
  EXPECT_NEAR(show.popupScale, 0.9694799f, 1e-4) << "the dialog itself opened";
}

}  // namespace
}  // namespace bride
