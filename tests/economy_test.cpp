// The economy simulator: its players' taps, written out as a runner script
// and replayed at the runner's 60 frames a second, leave the same store as the
// simulation at its own rate; the gems in its rows equal what the games
// committed, counted apart from its books by a store of the test's own; its
// rows do not depend on how the players are shared among workers; the report's
// tables take their medians and rates from the rows; a profile with a fault is
// refused naming the file and the field.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "economy/ledger.h"
#include "economy/profile.h"
#include "economy/report_tables.h"
#include "economy/simulation.h"
#include "game/game_controllers.h"
#include "runner/script_runner.h"
#include "shell/game_manager.h"
#include "shell/pref_keys.h"
#include "temp_dir.h"

namespace bride {
namespace {

using namespace economy;

Profile shipped(const std::string& name) {
  return loadProfile(std::filesystem::path(BRIDE_CONTENT_DIR) / "economy" / (name + ".json"));
}

std::unique_ptr<Engine> makeEngine(std::uint64_t seed, std::unique_ptr<PrefStore> store) {
  EngineConfig ec;
  ec.contentDir = BRIDE_CONTENT_DIR;
  ec.seed = seed;
  auto e = std::make_unique<Engine>(ec, std::move(store));
  registerGameControllers(e->controllers());
  return e;
}

SimConfig tiny(int players, int days, std::vector<Profile> profiles) {
  SimConfig c;
  c.players = players;
  c.days = days;
  c.seed = 3;
  c.jobs = 1;
  c.profiles = std::move(profiles);
  c.makeEngine = makeEngine;
  return c;
}

using Values = std::map<std::string, PrefValue, std::less<>>;

TEST(Economy, TapsReplayedAtSixtyFramesASecondLeaveTheSameStore) {
  // The collector buys, watches videos and claims; two days cross a task day.
  SimConfig cfg = tiny(2, 2, {shipped("collector")});
  std::ostringstream script;
  cfg.script = &script;
  cfg.scriptPlayer = 1;
  Values simulated;
  cfg.onPlayerDone = [&](int player, const PlayerStore& store) {
    if (player == 1) simulated = store.values();
  };
  SimResult r = simulate(cfg);
  ASSERT_EQ(r.problems, std::vector<std::string>{});
  ASSERT_GT(r.rows.at(2).games + r.rows.at(3).games, 0);
  ASSERT_FALSE(simulated.empty());

  GameManager::Instance().reset();
  auto owned = std::make_unique<PlayerStore>();
  PlayerStore& replayed = *owned;
  auto engine = makeEngine(launchSeed(cfg.seed, 1), std::move(owned));
  engine->log().setKeep(false);
  std::ostringstream out, err;
  ScriptRunner runner(*engine, out, err, 60);
  std::istringstream in(script.str());
  // The script checks the store itself at its end; the maps are compared too.
  EXPECT_EQ(runner.run(in), 0) << err.str();
  EXPECT_EQ(out.str().find("ignored"), std::string::npos) << out.str();
  EXPECT_TRUE(replayed.values() == simulated);
  EXPECT_NE(script.str().find("press #Submit_Button"), std::string::npos);
}

// Every change of "GemsTotal" the games commit, with the keys it came with.
struct Logged {
  int player;
  int delta;
  std::vector<std::string> keys;
};

class CountingStore : public PrefStore {
 public:
  CountingStore(std::unique_ptr<PrefStore> inner, int player, std::vector<Logged>& log)
      : inner_(std::move(inner)), player_(player), log_(log) {}
  std::optional<PrefValue> get(std::string_view k) const override { return inner_->get(k); }
  void set(std::string_view k, PrefValue v) override { setMany({{std::string(k), std::move(v)}}); }
  void remove(std::string_view k) override { setMany({{std::string(k), std::nullopt}}); }
  std::vector<std::pair<std::string, PrefValue>> entries() const override {
    return inner_->entries();
  }
  void setMany(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& c) override {
    const int before = inner_->getInt(keys::GemsTotal);
    inner_->setMany(c);
    const int after = inner_->getInt(keys::GemsTotal);
    if (after == before) return;
    Logged l{player_, after - before, {}};
    for (const auto& [k, v] : c) l.keys.push_back(k);
    log_.push_back(std::move(l));
  }

 private:
  std::unique_ptr<PrefStore> inner_;
  int player_;
  std::vector<Logged>& log_;
};

TEST(Economy, GemsInTheRowsEqualWhatTheGamesCommitted) {
  SimConfig cfg = tiny(3, 3, {shipped("collector")});
  std::vector<Logged> log;
  int made = 0;
  cfg.makeEngine = [&](std::uint64_t seed, std::unique_ptr<PrefStore> store) {
    return makeEngine(seed, std::make_unique<CountingStore>(std::move(store), made++, log));
  };
  std::map<int, int> finalGems;
  cfg.onPlayerDone = [&](int p, const PlayerStore& s) { finalGems[p] = s.getInt(keys::GemsTotal); };
  SimResult r = simulate(cfg);
  ASSERT_EQ(r.rows.size(), 9u);
  ASSERT_EQ(r.problems, std::vector<std::string>{});
  // Every kind of credit and the debit came up.
  int claims = 0, chestsOpened = 0, bought = 0;
  for (const DayRow& row : r.rows) {
    claims += row.tasksClaimed;
    chestsOpened += row.chestsOpened;
    bought += row.itemsBought;
  }
  EXPECT_GT(claims, 0);
  EXPECT_GT(chestsOpened, 0);
  EXPECT_GT(bought, 0);

  for (int p = 0; p < 3; ++p) {
    long long credits = 0, debits = 0, tasks = 0, chests = 0, items = 0;
    for (const Logged& l : log) {
      if (l.player != p) continue;
      (l.delta > 0 ? credits : debits) += l.delta;
      auto has = [&](auto pred) { return std::any_of(l.keys.begin(), l.keys.end(), pred); };
      if (has([](const std::string& k) { return k.find("_buy") != std::string::npos; }))
        items -= l.delta;
      else if (has([](const std::string& k) { return k.size() == 10 && k.starts_with("Day"); }))
        tasks += l.delta;
      else if (has([](const std::string& k) { return k == keys::KeyVal; }))
        chests += l.delta;
    }
    long long rowCredits = 0, rowDebits = 0, rowTasks = 0, rowChests = 0, rowItems = 0;
    int last = 0;
    for (const DayRow& row : r.rows) {
      if (row.player != p) continue;
      EXPECT_EQ(row.gemsEnd - row.gemsStart, row.fromContest + row.fromResult + row.fromChests +
                                                 row.fromTasks + row.fromOther - row.spentItems -
                                                 row.spentOther);
      EXPECT_EQ(row.fromOther + row.spentOther, 0);
      EXPECT_GE(row.gemsPeak, std::max(row.gemsStart, row.gemsEnd));
      rowCredits += row.fromContest + row.fromResult + row.fromChests + row.fromTasks;
      rowDebits += row.spentItems;
      rowTasks += row.fromTasks;
      rowChests += row.fromChests;
      rowItems += row.spentItems;
      last = row.gemsEnd;
    }
    EXPECT_GT(credits, 0);
    EXPECT_EQ(rowCredits, credits) << "player " << p;
    EXPECT_EQ(rowDebits, -debits) << "player " << p;
    EXPECT_EQ(rowTasks, tasks);
    EXPECT_EQ(rowChests, chests);
    EXPECT_EQ(rowItems, items);
    EXPECT_EQ(last, finalGems[p]);
  }
}

TEST(Economy, RowsDoNotDependOnHowPlayersAreShared) {
  SimConfig cfg = tiny(4, 2, {shipped("casual"), shipped("completer")});
  const SimResult alone = simulate(cfg);
  cfg.jobs = 3;
  const SimResult shared = simulate(cfg);
  EXPECT_EQ(shared.jobs, 3);
  std::string a, b;
  for (const DayRow& row : alone.rows) a += csvLine(row) + "\n";
  for (const DayRow& row : shared.rows) b += csvLine(row) + "\n";
  EXPECT_EQ(a, b);
  EXPECT_EQ(alone.rows.size(), 8u);
  // A row reads back as written.
  auto back = parseCsvLine(csvLine(alone.rows.at(5)));
  ASSERT_TRUE(back);
  EXPECT_EQ(csvLine(*back), csvLine(alone.rows.at(5)));
}

TEST(Economy, TablesTakeMediansAndRatesFromTheRows) {
  // Three players' peaks on two days against two prices, and one ended task day.
  std::vector<DayRow> rows;
  const int peaks[3][2] = {{50, 200}, {150, 150}, {400, 400}};
  for (int p = 0; p < 3; ++p)
    for (int d = 1; d <= 2; ++d) {
      DayRow r;
      r.player = p;
      r.profile = "a";
      r.day = d;
      r.gemsPeak = r.gemsEnd = peaks[p][d - 1];
      r.gamePeaks = std::to_string(peaks[p][d - 1]);
      if (p == 0 && d == 2) r.taskDaysEnded = "1:120";
      rows.push_back(r);
    }
  const std::vector<PremiumItem> items = {{"topmodel", "Dress_Panel", "Dress_2", 100},
                                          {"topmodel", "Dress_Panel", "Dress_5", 300}};
  const Tables t = makeTables(rows, {"a"}, items, 2);
  // 100 gems: days 2, 1, 1 (the median day 1, after 1 game); 300: one player
  // of three, so no median.
  EXPECT_EQ(t.affordDay[0][0], 1);
  EXPECT_EQ(t.affordGames[0][0], 1);
  EXPECT_EQ(t.affordDay[0][1], 0);
  EXPECT_NEAR(t.affordShare[0][1], 100.0 / 3, 0.01);
  EXPECT_NE(t.afford.find("topmodel,Dress_Panel,Dress_5,300,,,33.3"), std::string::npos)
      << t.afford;
  // Day 1's three tasks: done, claimed, not done, in one ended task day.
  ASSERT_EQ(t.taskRates.size(), 21u);
  EXPECT_EQ(t.taskRates[0].byProfile[0], (std::array<int, 3>{1, 1, 0}));
  EXPECT_EQ(t.taskRates[1].byProfile[0], (std::array<int, 3>{1, 1, 1}));
  EXPECT_EQ(t.taskRates[2].byProfile[0], (std::array<int, 3>{1, 0, 0}));
  EXPECT_EQ(t.taskRates[3].byProfile[0], (std::array<int, 3>{0, 0, 0}));
  // The balance at the end of day 2: 150, 200, 400 (p10 150, median 200, p90 400).
  EXPECT_NE(t.daily.find("a,2,3,150,150,200,400,400,"), std::string::npos) << t.daily;
}

struct BadProfile {
  const char* text;
  const char* says;
};
void PrintTo(const BadProfile& b, std::ostream* os) {
  *os << b.text;
}

class EconomyBadProfile : public ::testing::TestWithParam<BadProfile> {};

TEST_P(EconomyBadProfile, IsRefusedNamingTheFileAndField) {
  TempDir dir("economy");
  const auto file = dir.path() / "odd.json";
  std::ofstream(file) << GetParam().text;
  try {
    loadProfile(file);
    FAIL() << "accepted";
  } catch (const ProfileError& e) {
    const std::string what = e.what();
    EXPECT_NE(what.find("odd.json"), std::string::npos) << what;
    EXPECT_NE(what.find(GetParam().says), std::string::npos) << what;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Economy, EconomyBadProfile,
    ::testing::Values(BadProfile{"{\"gamesPerDay\": [1, 2]}", "\"gamesPerDay\": is not a habit"},
                      BadProfile{"{\"sessionsPerDay\": [3, 1]}", "\"sessionsPerDay\""},
                      BadProfile{"{\"videoChance\": 1.5}", "\"videoChance\""},
                      BadProfile{"{\"themes\": {\"beach\": 1}}", "\"themes.beach\""},
                      BadProfile{"{\"themes\": {\"topmodel\": 0}}", "\"themes\""},
                      BadProfile{"{\"keepGems\": -5}", "\"keepGems\""},
                      BadProfile{"[1, 2", "is not JSON"}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(Economy, ShippedProfilesLoad) {
  const auto files = shippedProfiles(BRIDE_CONTENT_DIR);
  ASSERT_GE(files.size(), 2u);
  for (const auto& f : files) EXPECT_NO_THROW(loadProfile(f)) << f;
}

}  // namespace
}  // namespace bride
