// The roulette board on a small fixture board (tests/fixtures/selection): the
// border's run position by position for different targets and lap counts, the
// target draw, and a board whose border positions are cut short.
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "game/game_controllers.h"
#include "platform/components.h"
#include "platform/engine.h"
#include "selection/select_theme_script.h"
#include "shell/game_manager.h"

namespace bride {
namespace {

constexpr double kFrame = 0.01;  // 100 frames a second: every wait lands on a frame

class RouletteTest : public ::testing::Test {
 protected:
  void open(std::uint64_t seed) {
    engine = std::make_unique<Engine>(
        EngineConfig{std::string(BRIDE_TEST_DIR) + "/fixtures/selection", seed, 1080, 1920},
        nullptr);
    registerGameControllers(engine->controllers());
    GameManager::Instance().ThemeName.clear();
    ASSERT_TRUE(engine->openFirst("Roulette"));
    engine->frame(0);
    engine->log().take();
  }
  SelectTheme_Script& board() { return *engine->findController<SelectTheme_Script>(); }
  GameObject& any(std::string_view name) { return *engine->findAny(name); }
  bool flashShown() { return any("Flash").need<SpriteRenderer>().enabled(); }
  void run(double seconds) {
    for (int n = static_cast<int>(std::lround(seconds / kFrame)); n > 0; --n) engine->frame(kFrame);
  }

  // Presses spin and reads the tile under the border half way through each
  // 0.17 s position, until the run ends (the flash shows 0.15 s after).
  std::vector<int> spin() {
    EXPECT_FALSE(engine->press(any("Spin")));
    std::vector<int> seen;
    const double start = engine->time();
    double next = 0.1 + 0.085;
    while (!flashShown() && engine->time() - start < 60) {
      engine->frame(kFrame);
      if (engine->time() - start >= next) {
        std::optional<int> t = SelectTheme_Script::tileAt(any("Border").localPosition);
        seen.push_back(t.value_or(-1));
        next += 0.17;
      }
    }
    // The last sample falls in the 0.15 s pause after the run: not a position.
    if (!seen.empty()) seen.pop_back();
    run(1.6);  // flash, reveal and start button
    return seen;
  }

  static std::vector<int> expectedRun(int laps, int target) {
    std::vector<int> v;
    for (int l = 0; l < laps; ++l)
      for (int t = 0; t < 6; ++t) v.push_back(t);
    v.push_back(0);
    for (int t = 0; t <= target; ++t) v.push_back(t);
    return v;
  }

  std::unique_ptr<Engine> engine;
};

TEST_F(RouletteTest, RunsTwentyPlusTPositionsToATileOtherThanTheLastOne) {
  struct Case {
    std::optional<int> stored;  // "LevelNo" before the spin
    std::uint64_t seed;
    int target;
  };
  const Case cases[] = {
      {std::nullopt, 0, 4},  // a fresh install
      {4, 0, 3},             // the draw refuses a repeat and draws again
      {2, 5, 0},             // tile 0 is open once something else was drawn
      {1, 6, 5},
  };
  for (const Case& c : cases) {
    open(c.seed);
    if (c.stored) engine->prefs().setInt("LevelNo", *c.stored);
    const std::vector<int> seen = spin();
    const int target = engine->prefs().getInt("LevelNo");
    ASSERT_EQ(target, c.target) << "seed " << c.seed;
    EXPECT_NE(target, c.stored.value_or(0));
    EXPECT_EQ(seen, expectedRun(3, target)) << "seed " << c.seed;
    EXPECT_EQ(seen.size(), 20u + target);

    EXPECT_EQ(GameManager::Instance().ThemeName, SelectTheme_Script::kTileTable[target].themeName);
    for (int t = 0; t < 6; ++t)
      EXPECT_EQ(any("Tile" + std::to_string(t)).child(2).activeSelf(), t != target) << t;
    GameObject& start = any("Start");
    EXPECT_TRUE(start.activeSelf());
    EXPECT_TRUE(start.need<Button>().enabled());
    EXPECT_TRUE(engine->log().take().size() > 20);
  }
}

TEST_F(RouletteTest, LapsAlreadyRunShortenTheRunAndNeverKeepItGoing) {
  // From three laps the border shows tile 0 twice and runs to the target;
  // from more than three it stops the same way instead of lapping for ever.
  for (int laps : {3, 5}) {
    open(0);
    board().val = laps;
    const std::vector<int> seen = spin();
    const int target = engine->prefs().getInt("LevelNo");
    EXPECT_EQ(seen, expectedRun(0, target)) << laps << " laps";
    EXPECT_FALSE(board().check);
    EXPECT_EQ(board().val, laps);
    EXPECT_TRUE(any("Start").need<Button>().enabled());
  }
}

TEST_F(RouletteTest, DrawsNeverRepeatAndAFreshStoreNeverGivesTileZero) {
  open(9);
  std::set<int> firsts;
  for (int n = 0; n < 40; ++n) {
    engine->prefs().remove("LevelNo");
    board().RandomLevel_fun();
    firsts.insert(engine->prefs().getInt("LevelNo"));
  }
  EXPECT_EQ(firsts, (std::set<int>{1, 2, 3, 4, 5}));

  std::set<int> seen;
  int last = engine->prefs().getInt("LevelNo");
  for (int n = 0; n < 300; ++n) {
    board().RandomLevel_fun();
    const int a = engine->prefs().getInt("LevelNo");
    ASSERT_NE(a, last);
    EXPECT_EQ(board().i, 0);
    EXPECT_EQ(board().j, a + 1);
    seen.insert(a);
    last = a;
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4, 5}));
}

TEST_F(RouletteTest, BorderPositionsCutShortEndTheSpinWithAnErrorNamingThem) {
  open(0);
  board().Border_Pos.resize(7);  // three whole tiles and half of the fourth
  spin();
  std::vector<std::string> errors;
  for (std::string& l : engine->log().take())
    if (l.starts_with("error:")) errors.push_back(l);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Border_Pos has no position for tile 3"), std::string::npos)
      << errors[0];
  EXPECT_NE(errors[0].find("StartBtn_Wait"), std::string::npos) << errors[0];
  EXPECT_FALSE(any("Start").activeSelf());

  // The board is not stuck: with its positions back a spin runs to the end.
  board().Border_Pos = {-3.47f, 1.56f,  0.02f, 1.56f,  3.52f, 1.56f,
                        -3.46f, -3.34f, 0.03f, -3.34f, 3.57f, -3.34f};
  spin();
  EXPECT_TRUE(any("Start").need<Button>().enabled());
}

}  // namespace
}  // namespace bride
