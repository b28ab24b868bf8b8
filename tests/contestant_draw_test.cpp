// The contestant screen's draws on the shipped scene: the opponent's icon
// stops on the frame it shows when its flicker is destroyed (by either reveal),
// and the opponent's name is never entry 0 on a fresh store, never the same
// twice in a row, and never shown from beyond the end of the name list.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <string>

#include "effects/blink_animation.h"
#include "game/game_controllers.h"
#include "platform/animation.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "selection/contestant_script.h"
#include "selection/selection_anim_script.h"
#include "shell/game_manager.h"

namespace bride {
namespace {

constexpr double kFrame = 1.0 / 60;

class ContestantScreen : public ::testing::Test {
 protected:
  void open(std::uint64_t seed) {
    engine = std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, seed, 1080, 1920}, nullptr);
    registerGameControllers(engine->controllers());
    ASSERT_TRUE(engine->openFirst("SelectionScreen"));
    engine->frame(0);
    engine->log().take();
  }
  GameObject& any(std::string_view name) { return *engine->findAny(name); }
  void press(std::string_view name) { ASSERT_FALSE(engine->press(any(name))); }
  void run(double seconds) {
    for (double end = engine->time() + seconds; engine->time() < end - 1e-9;) engine->frame(kFrame);
  }
  // Runs until the opponent icon's flicker is gone; returns how long that took
  // (negative if it never went) and what the icon showed in the meantime.
  double runUntilFlickerStops(std::set<std::string>* shown = nullptr) {
    GameObject& icon = any("NewRandomIcon");
    const double from = engine->time();
    while (icon.get<BlinkAnimation>() && engine->time() - from < 6) {
      engine->frame(kFrame);
      if (shown) shown->insert(shownSprite(icon));
    }
    return icon.get<BlinkAnimation>() ? -1 : engine->time() - from;
  }
  std::string draw() {
    engine->findController<SelectionAnim_Script>()->RandomCharText_Fun();
    return GameManager::Instance().RandomChar_Name;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(ContestantScreen, TheOpponentKeepsTheFrameShowingWhenItsFlickerIsDestroyed) {
  for (std::uint64_t seed : {1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    open(seed);
    press("Avatar_6");
    press("DoneButton");
    std::set<std::string> shown;
    double stopped = runUntilFlickerStops(&shown);
    // Switched on 1.4 s after the close (and started a frame later), flickering
    // 1.8 to 2.2 s.
    EXPECT_GE(stopped, 1.4 + 1.8 - kFrame);
    EXPECT_LE(stopped, 1.4 + 2.2 + 2 * kFrame);
    EXPECT_GE(shown.size(), 5u) << "it flickered through the avatars";

    const std::string frozen = shownSprite(any("NewRandomIcon"));
    EXPECT_TRUE(frozen.starts_with("NewAvatar/")) << frozen;
    EXPECT_EQ(engine->prefs().getString("RandomCharIcon"), spriteName(frozen));
    EXPECT_FALSE(any("RandomSound").need<AudioSource>().playing());
    run(2);
    EXPECT_EQ(shownSprite(any("NewRandomIcon")), frozen) << "no frame after the flicker stops";
  }
}

// The flicker runs through all its frames faster than the 0.4 s over which
// its end is drawn, so any avatar can be the opponent's, each about as often.
TEST_F(ContestantScreen, EveryAvatarCanComeUpAndNoneIsFavoured) {
  std::map<std::string, int> drawn;
  constexpr int kSeeds = 90;
  for (std::uint64_t seed = 1; seed <= kSeeds; ++seed) {
    open(seed);
    press("Avatar_6");
    press("DoneButton");
    ASSERT_GT(runUntilFlickerStops(), 0);
    ++drawn[engine->prefs().getString("RandomCharIcon")];
  }
  EXPECT_EQ(drawn.size(), 9u);
  for (const auto& [avatar, times] : drawn) {
    EXPECT_GE(times, kSeeds / 9 / 3) << avatar;
    EXPECT_LE(times, kSeeds / 9 * 3) << avatar;
  }
}

TEST_F(ContestantScreen, TheClosedPopupTakesNoTaps) {
  // Shrunk to nothing, its Go button and avatars (all about the screen's
  // centre) must not catch a tap there and start a second draw.
  open(2);
  run(0.6);
  press("Avatar_2");
  press("DoneButton");
  run(1);
  engine->log().take();
  const Vec3 centre{540, 960, 0};
  engine->input().pointerDown(centre);
  engine->frame(kFrame);
  engine->input().pointerUp(centre);
  engine->frame(kFrame);
  EXPECT_FALSE(any("ButtonSound").need<AudioSource>().playing());
  EXPECT_EQ(engine->prefs().getString("UserIcon"), "Avatar_2");
  EXPECT_GT(runUntilFlickerStops(), 0);
  run(0.5);
  EXPECT_FALSE(any("NewRandomIcon").get<BlinkAnimation>());
  EXPECT_TRUE(engine->log().take().empty()) << "one draw, no errors";
}

TEST_F(ContestantScreen, ThePanelRevealFreezesTheIconItFlickeredAndNamesTheOpponent) {
  // The scene makes the reveal's flickering icon and the one it stops the same.
  open(9);
  GameManager::Instance().RandomChar_Name = "before";
  engine->findController<SelectionAnim_Script>()->RandomChar_fun();
  run(0.45);
  EXPECT_TRUE(any("NewRandomIcon").need<BlinkAnimation>().enabled());
  double stopped = runUntilFlickerStops() + 0.45;
  EXPECT_GE(stopped, 0.4 + 1.5 - kFrame);
  EXPECT_LE(stopped, 0.4 + 2.2 + 2 * kFrame);
  const std::string frozen = shownSprite(any("NewRandomIcon"));
  EXPECT_EQ(engine->prefs().getString("RandomCharIcon"), spriteName(frozen));

  run(1.2);  // the card slides in, the name is drawn and the panel starts
  EXPECT_EQ(shownSprite(any("NewRandomIcon")), frozen);
  GameObject& label = any("RivalName");
  EXPECT_TRUE(label.activeSelf());
  EXPECT_NE(GameManager::Instance().RandomChar_Name, "before");
  EXPECT_EQ(label.need<Text>().text, GameManager::Instance().RandomChar_Name);
  EXPECT_TRUE(any("NameBanner").need<Animator>().enabled());
}

TEST_F(ContestantScreen, TheFirstNameIsNeverEntryZeroAndNoNameComesTwiceInARow) {
  open(0);
  for (int i = 0; i < 80; ++i) {
    engine->prefs().remove("RandomIcon");  // as after installation
    draw();
    EXPECT_NE(engine->prefs().getInt("RandomIcon"), 0) << "draw " << i;
  }
  const auto& names = engine->findController<Selection_Script>()->RandomChar_Name;
  ASSERT_EQ(names.size(), 17u);
  std::set<int> drawn;
  int last = engine->prefs().getInt("RandomIcon");
  for (int i = 0; i < 400; ++i) {
    std::string name = draw();
    int a = engine->prefs().getInt("RandomIcon");
    ASSERT_NE(a, last) << "draw " << i;
    ASSERT_GE(a, 0);
    ASSERT_LT(a, 17);
    EXPECT_EQ(name, names[static_cast<std::size_t>(a)]);
    EXPECT_EQ(any("RivalName").need<Text>().text, name);
    drawn.insert(a);
    last = a;
  }
  EXPECT_EQ(drawn.size(), 17u) << "every one of the 17 names comes up";
}

TEST_F(ContestantScreen, ANameListTooShortShowsNoNameAndStartsNoPanel) {
  open(4);
  // One name: every first draw (never 0) lies beyond it.
  engine->findController<Selection_Script>()->RandomChar_Name.resize(1);
  GameManager::Instance().RandomChar_Name = "Earlier";
  draw();
  EXPECT_NE(engine->prefs().getInt("RandomIcon"), 0);
  EXPECT_EQ(GameManager::Instance().RandomChar_Name, "Earlier");
  EXPECT_FALSE(any("RivalName").activeSelf());
  run(0.5);
  EXPECT_FALSE(any("NameBanner").need<Animator>().enabled());
}

}  // namespace
}  // namespace bride
