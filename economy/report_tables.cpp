// The report's tables (see report_tables.h). Numbers are written with fixed
// decimals so the same rows always give the same bytes.
#include "economy/report_tables.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <sstream>

#include "shell/daily_tasks.h"

namespace bride::economy {

namespace {

// Turns the player-day rows into finished CSV text in one call. A first pass over the rows adds
// gems, games, keys, chests and task results into per-profile totals and notes when each player
// first reached each premium price; the summary makes a pass of its own, and the later blocks
// divide, rank and format what was gathered. Profiles are addressed by their position in the given
// list, which also fixes the order of columns and row groups. A player's rows must come in day
// order, because first days and running game counts are taken as they arrive.
std::string fixed(double v, int decimals = 2) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
  return buf;
}

// A name that is not in the list gives profiles.size(), so callers must test the result before
// indexing with it.
std::size_t profileIndex(const std::vector<std::string>& profiles, const std::string& name) {
  return static_cast<std::size_t>(std::find(profiles.begin(), profiles.end(), name) -
                                  profiles.begin());
}

}  // namespace

// Takes the value at rank ceil(p / 100 * size), counted from 1, and never interpolates. The caller
// must have sorted the values in ascending order. With four values, p = 25 gives rank 1 and index
// 0, while p = 90 gives ceil(3.6) = 4 and index 3. A rank below 1 falls back to the first value
// and one past the end to the last.
int percentile(const std::vector<int>& sorted, double p) {
  if (sorted.empty()) return 0;
  const double rank = std::ceil(p / 100.0 * static_cast<double>(sorted.size()));
  const std::size_t i = rank < 1 ? 0 : static_cast<std::size_t>(rank) - 1;
  return sorted[std::min(i, sorted.size() - 1)];
}

Tables makeTables(const std::vector<DayRow>& rows, const std::vector<std::string>& profiles,
                  const std::vector<PremiumItem>& premium, int days) {
  Tables t;
  t.profiles = profiles;
  const std::size_t np = profiles.size();

  // The gem balance at the end of each day, and the games played.
  std::vector<std::vector<std::vector<int>>> balance(np, std::vector<std::vector<int>>(days + 1));
  // Days count from 1, so the per-day vectors have days + 1 slots and slot 0 stays empty.
  std::vector<std::vector<long long>> games(np, std::vector<long long>(days + 1));
  // Gems by source and sink, summed; player-days counted.
  std::vector<std::array<long long, 7>> flows(np);
  std::vector<long long> playerDays(np);
  // Keys held at each week's end, chests opened in each week.
  const int weeks = (days + 6) / 7;
  // The last week may be short: 30 days give (30 + 6) / 7 = 5 weeks, the fifth holding only days
  // 29 and 30.
  std::vector<std::vector<long long>> keys(np, std::vector<long long>(weeks)),
      chests(np, std::vector<long long>(weeks));
  std::vector<std::vector<int>> playersInWeek(np, std::vector<int>(weeks));
  // Task days ended: [profile][task index] -> {ended, done, claimed}.
  std::vector<std::array<std::array<int, 3>, 21>> tasks(np);
  // First day each player's balance reached each premium price.
  std::map<int, std::vector<int>> firstDay;  // player -> per item
  // And the games she had played by then.
  std::map<int, std::vector<int>> firstGame;
  std::map<int, int> gamesSoFar, bestSoFar;
  std::map<int, std::size_t> profileOf;

  for (const DayRow& r : rows) {
    const std::size_t p = profileIndex(profiles, r.profile);
    // This guards every index below; the summary pass repeats the same test so that both count the
    // same rows.
    if (p >= np || r.day < 1 || r.day > days) continue;
    balance[p][r.day].push_back(r.gemsEnd);
    games[p][r.day] += r.games;
    // The order here must match the labels in kFlows, which are paired with these sums by position
    // alone.
    const long long f[7] = {r.fromContest, r.fromResult, r.fromChests, r.fromTasks,
                            r.fromOther,   r.spentItems, r.spentOther};
    for (int i = 0; i < 7; ++i) flows[p][i] += f[i];
    ++playerDays[p];
    const int w = (r.day - 1) / 7;
    chests[p][w] += r.chestsOpened;
    // Keys held are a balance, not a flow, so they are read only on the day that closes a week;
    // adding them daily would count the same keys again. The run's last day closes a short week:
    // with 30 days, day 28 closes week 4 and day 30 week 5.
    if (r.day % 7 == 0 || r.day == days) {
      keys[p][w] += r.keysEnd;
      ++playersInWeek[p][w];
    }
    std::istringstream ended(r.taskDaysEnded);
    for (std::string tok; ended >> tok;) {
      // A token is a day digit, a colon and one digit for each of three slots. "3:021" means that
      // day 3 ended with slot 1 not done, slot 2 done and claimed, and slot 3 done but not
      // claimed. Tokens of another shape are skipped.
      if (tok.size() != 5 || tok[1] != ':') continue;
      const int d = tok[0] - '0';
      if (d < 1 || d > 7) continue;
      for (int s = 0; s < 3; ++s) {
        // Seven days of three slots fill the 21 cells: day 3, slot 2 arrives here as d = 3, s = 1
        // and lands in cell 7.
        auto& cell = tasks[p][static_cast<std::size_t>((d - 1) * 3 + s)];
        ++cell[0];
        if (tok[2 + s] >= '1') ++cell[1];
        if (tok[2 + s] == '2') ++cell[2];
      }
    }
    profileOf[r.player] = p;
    auto& first = firstDay[r.player];
    // Only a player's first row really grows the vector; later calls keep the days already found.
    // Zero stands for "not reached yet", which works because valid days start at 1.
    first.resize(premium.size(), 0);
    // The day's peak is compared, not its closing balance, so a price counts as reached even if
    // the gems were spent again before the day ended.
    for (std::size_t i = 0; i < premium.size(); ++i)
      if (first[i] == 0 && r.gemsPeak >= premium[i].price) first[i] = r.day;
    auto& firstG = firstGame[r.player];
    firstG.resize(premium.size(), 0);
    std::istringstream peaks(r.gamePeaks);
    for (int peak; peaks >> peak;) {
      // Each number in gamePeaks counts as one game, and the counter runs on across days. With
      // peaks 40, 120 and 90 and a price of 100, the running best passes the price at game 2, and
      // that number is kept.
      const int played = ++gamesSoFar[r.player];
      int& best = bestSoFar[r.player];
      best = std::max(best, peak);
      for (std::size_t i = 0; i < premium.size(); ++i)
        if (firstG[i] == 0 && best >= premium[i].price) firstG[i] = played;
    }
  }

  // The player-day rows in short: their means, by profile and day.
  {
    static const char* kNames[] = {"sessions",      "games",          "wins",        "ties",
                                   "losses",        "gems_end",       "gems_peak",   "from_contest",
                                   "from_result",   "from_chests",    "from_tasks",  "spent_items",
                                   "items_bought",  "videos_watched", "keys_earned", "keys_end",
                                   "chests_opened", "tasks_claimed",  "stuck"};
    constexpr std::size_t kN = std::size(kNames);
    std::vector<std::vector<std::array<long long, kN>>> sum(
        np, std::vector<std::array<long long, kN>>(days + 1));
    std::vector<std::vector<int>> count(np, std::vector<int>(days + 1));
    for (const DayRow& r : rows) {
      const std::size_t p = profileIndex(profiles, r.profile);
      if (p >= np || r.day < 1 || r.day > days) continue;
      // The values must stand in the same order as kNames. A name added there without a value here
      // would still compile, and the missing last entry would be zero.
      const long long v[kN] = {r.sessions,     r.games,         r.wins,       r.ties,
                               r.losses,       r.gemsEnd,       r.gemsPeak,   r.fromContest,
                               r.fromResult,   r.fromChests,    r.fromTasks,  r.spentItems,
                               r.itemsBought,  r.videosWatched, r.keysEarned, r.keysEnd,
                               r.chestsOpened, r.tasksClaimed,  r.stuck};
      for (std::size_t i = 0; i < kN; ++i) sum[p][r.day][i] += v[i];
      ++count[p][r.day];
    }
    t.summary = "profile,day,players";
    for (const char* n : kNames) {
      t.summary += ",mean_";
      t.summary += n;
    }
    t.summary += "\n";
    for (std::size_t p = 0; p < np; ++p)
      for (int d = 1; d <= days; ++d) {
        // A day without rows still gets its line, with zero players and zero means, so every
        // profile has the same number of lines.
        const int n = count[p][d];
        t.summary += profiles[p];
        t.summary += ',';
        t.summary += std::to_string(d);
        t.summary += ',';
        t.summary += std::to_string(n);
        for (std::size_t i = 0; i < kN; ++i) {
          t.summary += ',';
          t.summary += fixed(n ? static_cast<double>(sum[p][d][i]) / n : 0);
        }
        t.summary += "\n";
      }
  }

  std::string& daily = t.daily;
  daily = "profile,day,players,gems_p10,gems_p25,gems_median,gems_p75,gems_p90,games_mean\n";
  for (std::size_t p = 0; p < np; ++p)
    for (int d = 1; d <= days; ++d) {
      auto& v = balance[p][d];
      // percentile needs ascending values. Sorting in place is fine because the balances are not
      // used again after this table.
      std::sort(v.begin(), v.end());
      daily += profiles[p] + "," + std::to_string(d) + "," + std::to_string(v.size());
      for (double q : {10.0, 25.0, 50.0, 75.0, 90.0}) {
        daily += ',';
        daily += std::to_string(percentile(v, q));
      }
      daily += "," + fixed(v.empty() ? 0 : static_cast<double>(games[p][d]) / v.size()) + "\n";
    }

  static const char* kFlows[7] = {"contest",      "result screen", "chests",     "tasks",
                                  "other credit", "items bought",  "other debit"};
  t.sources = "flow";
  for (const auto& name : profiles) t.sources += "," + name;
  t.sources += "\n";
  // One line per flow, one column per profile. The divisor is player-days, not players, so runs of
  // different lengths can be compared.
  for (int i = 0; i < 7; ++i) {
    t.sources += kFlows[i];
    for (std::size_t p = 0; p < np; ++p)
      t.sources +=
          "," + fixed(playerDays[p] ? static_cast<double>(flows[p][i]) / playerDays[p] : 0, 1);
    t.sources += "\n";
  }

  t.weekly = "profile,week,keys_held_mean,chests_opened_mean\n";
  for (std::size_t p = 0; p < np; ++p)
    for (int w = 0; w < weeks; ++w) {
      // Both means divide by the players seen on the week's closing day; a week with none gives 0
      // instead of a division by zero.
      const int n = playersInWeek[p][w];
      t.weekly += profiles[p] + "," + std::to_string(w + 1) + "," +
                  fixed(n ? static_cast<double>(keys[p][w]) / n : 0) + "," +
                  fixed(n ? static_cast<double>(chests[p][w]) / n : 0) + "\n";
    }

  t.tasks = "task,day,slot,counter,target";
  for (const auto& name : profiles)
    t.tasks += "," + name + "_days," + name + "_done," + name + "_claimed";
  t.tasks += "\n";
  for (const DailyTask& task : dailyTasks()) {
    // Day and slot both count from 1 here, so day 3, slot 2 gives 2 * 3 + 2 - 1 = 7, the cell the
    // first pass filled.
    const std::size_t i = static_cast<std::size_t>((task.day - 1) * 3 + task.slot - 1);
    TaskRate rate{task.day, task.slot, std::string(task.counter), task.target, {}};
    t.tasks += 'D';
    t.tasks += std::to_string(task.day) + "." + std::to_string(task.slot) + "," +
               std::to_string(task.day) + "," + std::to_string(task.slot) + "," +
               std::string(task.counter) + "," + std::to_string(task.target);
    for (std::size_t p = 0; p < np; ++p) {
      const auto& c = tasks[p][i];
      // The raw counts are kept for taskRates, while the CSV shows the last two as percentages of
      // the days ended: {20, 15, 12} is written as 20, 75.0 and 60.0.
      rate.byProfile.push_back(c);
      for (const std::string& cell :
           {std::to_string(c[0]), fixed(c[0] ? 100.0 * c[1] / c[0] : 0, 1),
            fixed(c[0] ? 100.0 * c[2] / c[0] : 0, 1)}) {
        t.tasks += ',';
        t.tasks += cell;
      }
    }
    t.tasks += "\n";
    t.taskRates.push_back(std::move(rate));
  }

  t.affordDay.assign(np, std::vector<int>(premium.size()));
  t.affordGames.assign(np, std::vector<int>(premium.size()));
  t.affordShare.assign(np, std::vector<double>(premium.size()));
  std::vector<int> players(np);
  // profileOf has one entry per player however many rows she has, so this counts heads, including
  // players who never reached a price.
  for (const auto& [player, p] : profileOf) ++players[p];
  // The median player's day (or game count): only when at least half the
  // players got there; players who never did count as later than all.
  auto median = [&](const std::map<int, std::vector<int>>& firsts, std::size_t p, std::size_t i,
                    int* reachedCount) {
    std::vector<int> reached;
    for (const auto& [player, first] : firsts)
      if (profileOf[player] == p && first[i] > 0) reached.push_back(first[i]);
    std::sort(reached.begin(), reached.end());
    const int n = players[p];
    if (reachedCount) *reachedCount = static_cast<int>(reached.size());
    // With 5 players at least 3 must have got there, and the index is (5 + 1) / 2 - 1 = 2. Days 3,
    // 8 and 12 then give 12, since the two who never arrived rank behind them. An even count takes
    // the lower of the two middle places.
    return n > 0 && static_cast<int>(reached.size()) * 2 >= n
               ? reached[static_cast<std::size_t>((n + 1) / 2 - 1)]
               : 0;
  };
  for (std::size_t i = 0; i < premium.size(); ++i)
    for (std::size_t p = 0; p < np; ++p) {
      int reached = 0;
      t.affordDay[p][i] = median(firstDay, p, i, &reached);
      // The reached count is taken from the day lookup alone, so the share describes days and this
      // call passes no counter.
      t.affordGames[p][i] = median(firstGame, p, i, nullptr);
      t.affordShare[p][i] = players[p] ? 100.0 * reached / players[p] : 0;
    }
  t.afford = "theme,category,item,price";
  for (const auto& name : profiles)
    t.afford += "," + name + "_median_day," + name + "_median_games," + name + "_reached_pct";
  t.afford += "\n";
  for (std::size_t i = 0; i < premium.size(); ++i) {
    const PremiumItem& item = premium[i];
    t.afford +=
        item.theme + "," + item.category + "," + item.item + "," + std::to_string(item.price);
    // A median of 0 is written as an empty cell, so that it cannot be read as day 0; the share is
    // written even when it is 0.0.
    for (std::size_t p = 0; p < np; ++p)
      for (const std::string& cell :
           {t.affordDay[p][i] ? std::to_string(t.affordDay[p][i]) : std::string(),
            t.affordGames[p][i] ? std::to_string(t.affordGames[p][i]) : std::string(),
            fixed(t.affordShare[p][i], 1)}) {
        t.afford += ',';
        t.afford += cell;
      }
    t.afford += "\n";
  }
  return t;
}

}  // namespace bride::economy
