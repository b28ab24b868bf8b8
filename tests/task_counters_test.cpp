// The daily task counters the studio and the contest write: each different
// item put on the bride in one studio visit counts once for its kind's task
// (pressing it again, or a premium press that only offers it for sale, counts
// nothing); every finished contest counts, a won one (never a tie) counts as
// won; each only on its own task day and never past its target.
#include <gtest/gtest.h>

#include <memory>

#include "contest/velmora_random.h"
#include "engine_test_util.h"
#include "game/game_controllers.h"
#include "platform/engine.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"

namespace bride {
namespace {

class StudioTasks : public ::testing::Test {
 protected:
  void visit(const char* scene, const char* theme) {
    GameManager::Instance().ThemeName = theme;
    engine = std::make_unique<Engine>(EngineConfig{BRIDE_CONTENT_DIR, 3, 1080, 1920},
                                      std::make_unique<ProxyStore>(store));
    registerGameControllers(engine->controllers());
    ASSERT_TRUE(engine->openFirst(scene));
    engine->frame(0);
    for (int i = 0; i < 200; ++i) engine->frame(1.0 / 60);
  }
  // Opens a category and puts one of its items on; false when it was not shown.
  bool wear(const std::string& category, const std::string& item) {
    if (engine->press(*engine->findAny(category + "_Panel_Button"))) return false;
    return !engine->press(*engine->findAny(item));
  }
  int pref(std::string_view key) { return store->getInt(key); }

  // The player's store outlives each visit's engine.
  class ProxyStore : public PrefStore {
   public:
    explicit ProxyStore(std::shared_ptr<PrefStore> to) : to_(std::move(to)) {}
    std::optional<PrefValue> get(std::string_view k) const override { return to_->get(k); }
    std::vector<std::pair<std::string, PrefValue>> entries() const override {
      return to_->entries();
    }
    void set(std::string_view k, PrefValue v) override {
      to_->setMany({{std::string(k), std::optional<PrefValue>(std::move(v))}});
    }
    void remove(std::string_view k) override { to_->remove(k); }
    void setMany(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& c) override {
      to_->setMany(c);
    }

   private:
    std::shared_ptr<PrefStore> to_;
  };

  std::shared_ptr<PrefStore> store = makeMemoryStore();
  std::unique_ptr<Engine> engine;
};

TEST_F(StudioTasks, EachDifferentItemOfAVisitCountsOnceOnItsDay) {
  struct Case {
    const char* name;
    int day;
    const char* category;
    std::vector<const char*> items;  // put on in this order
    const char* counter;
    int counted;
  };
  const Case cases[] = {
      {"earrings", 1, "Earrings", {"Earring_1", "Earring_2"}, "UseEarrings", 2},
      {"the same earrings again", 1, "Earrings", {"Earring_1", "Earring_1"}, "UseEarrings", 1},
      {"earrings on another day", 2, "Earrings", {"Earring_1", "Earring_2"}, "UseEarrings", 0},
      {"lipsticks, not blush",
       2,
       "Lipstick",
       {"Lipstick_1", "Lipstick_14", "Lipstick_2"},
       "UseLipstick",
       2},
      {"blush among the make-up", 4, "Lipstick", {"Lipstick_14", "Lipstick_1"}, "UseBlushon", 1},
      {"bags held at four", 2, "Bags", {"Bag_1", "Bag_3", "Bag_5", "Bag_7", "Bag_9"}, "Use4Bag", 4},
      {"necklaces", 5, "Necklace", {"Necklace_1", "Necklace_2", "Necklace_2"}, "UseNecklace", 2},
      {"glasses among the eye shades",
       6,
       "EyeShade",
       {"EyeShade_1", "EyeShade_13", "EyeShade_15", "EyeShade_16", "EyeShade_17"},
       "UseGlasses5",
       4},
      {"a veil among the crowns", 4, "Crown", {"Crown_1", "Crown_13", "Crown_14"}, "BrideVeilT", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    store = makeMemoryStore();
    store->setInt(keys::Day, c.day);
    visit("RoyalPrincessGirl", "royalprincess");
    for (const char* item : c.items) EXPECT_TRUE(wear(c.category, item)) << item;
    EXPECT_EQ(pref(c.counter), c.counted);
  }

  // Bracelets are the mangalsutras, in the theme that has them.
  store = makeMemoryStore();
  store->setInt(keys::Day, 3);
  visit("IndianWedding", "indianwedding");
  EXPECT_TRUE(wear("Mangalsutar", "Mangalsutra_1"));
  EXPECT_TRUE(wear("Mangalsutar", "Mangalsutra_2"));
  EXPECT_EQ(pref("Use2Bracelet"), 2);
}

// A premium item counts once it is on, not when it is offered or bought;
// the next visit counts what it puts on afresh.
TEST_F(StudioTasks, OnlyWornItemsCountAndEachVisitCountsAfresh) {
  store->setInt(keys::Day, 4);
  store->setInt(keys::GemsTotal, 0);
  visit("RoyalPrincessGirl", "royalprincess");
  // Lipstick_13 (a blush) costs 100: with no gems the press is refused.
  EXPECT_TRUE(wear("Lipstick", "Lipstick_13"));
  EXPECT_EQ(pref("UseBlushon"), 0);
  store->setInt(keys::GemsTotal, 100);
  visit("RoyalPrincessGirl", "royalprincess");
  EXPECT_TRUE(wear("Lipstick", "Lipstick_13"));  // bought
  EXPECT_EQ(pref("UseBlushon"), 0);
  EXPECT_EQ(pref(keys::GemsTotal), 0);
  ASSERT_FALSE(engine->press(*engine->findAny("Lipstick_13")));  // worn
  EXPECT_EQ(pref("UseBlushon"), 1);
  ASSERT_FALSE(engine->press(*engine->findAny("Lipstick_13")));
  EXPECT_EQ(pref("UseBlushon"), 1);
  // Another visit: the same blush counts again, and the target holds it.
  visit("RoyalPrincessGirl", "royalprincess");
  EXPECT_TRUE(wear("Lipstick", "Lipstick_13"));
  EXPECT_TRUE(wear("Lipstick", "Lipstick_14"));
  EXPECT_EQ(pref("UseBlushon"), 2);
}

// A whole contest per seed on a theme scene: finished contests count on day
// 1, won ones on the winning days; a tie counts as finished only.
TEST(ContestTasks, FinishedAndWonContestsCountWhenTheResultIsDecided) {
  struct Day {
    int day;
    const char* counter;
  };
  const Day days[] = {{1, "Comp3Game"}, {2, "Win1Game"},   {3, "Win2Games"},
                      {5, "Win5Game"},  {6, "Win4GamesR"}, {7, "Win7Games"}};
  int wins = 0, losses = 0, ties = 0;
  for (std::uint64_t seed = 1; seed <= 40 && (wins < 2 || losses < 1 || ties < 1); ++seed) {
    for (const Day& d : days) {
      Engine engine(EngineConfig{BRIDE_CONTENT_DIR, seed, 1080, 1920}, nullptr);
      registerGameControllers(engine.controllers());
      engine.prefs().setInt(keys::Day, d.day);
      GameManager::Instance().ThemeName = "indianwedding";
      GameManager::Instance().DressWear = "Wedding_1";
      ASSERT_TRUE(engine.openFirst("IndianWedding"));
      engine.frame(0);
      for (int i = 0; i < 200; ++i) engine.frame(0.01);
      ASSERT_FALSE(engine.press(*engine.findAny("Submit_Button")));
      auto* contest = engine.findController<Velmora_Random>();
      for (int i = 0; i < 4000 && !contest->NextBtn->activeSelf(); ++i) engine.frame(0.01);
      ASSERT_TRUE(contest->NextBtn->activeSelf());
      const int you = std::stoi(GameManager::Instance().Char1_Score);
      const int rival = std::stoi(GameManager::Instance().Char2_Score);
      const bool finished = d.day == 1, counts = finished || you > rival;
      SCOPED_TRACE("seed " + std::to_string(seed) + " day " + std::to_string(d.day));
      EXPECT_EQ(engine.prefs().getInt(d.counter), counts ? 1 : 0);
      // Nothing counts for another day's task.
      for (const Day& other : days) {
        if (other.day == d.day) continue;
        EXPECT_EQ(engine.prefs().getInt(other.counter), 0) << other.counter;
      }
      EXPECT_EQ(engine.prefs().getInt(keys::GemsTotal), contest->GemsNo);
      if (d.day == 1) (you > rival ? wins : you < rival ? losses : ties) += 1;
    }
  }
  EXPECT_GE(wins, 2);
  EXPECT_GE(losses, 1);
  EXPECT_GE(ties, 1);
}

}  // namespace
}  // namespace bride
