// The player's store and its books (see ledger.h).
#include "economy/ledger.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "economy/profile.h"
#include "shell/daily_tasks.h"
#include "shell/pref_keys.h"

namespace bride::economy {

namespace {

// Holds the player's values in memory, books writes to the current DayRow and turns such rows into
// CSV lines and back. set and remove are one-entry calls of setMany, which applies the changes,
// follows the task day and the keys, then hands the batch and the old gem balance to book for
// sorting. LaunchStore forwards a launch's calls to the same PlayerStore. Without a row, values
// still change but nothing is counted.
int intOf(const std::optional<PrefValue>& v) {
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
}

bool endsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.substr(s.size() - tail.size()) == tail;
}

// "Day3_Task2" gives {3, 2}; anything else {0, 0}.
std::pair<int, int> taskOfClaimKey(std::string_view key) {
  // The length test makes positions 3 and 9 valid: in "Day3_Task2" they hold the 3 and the 2.
  // "Day12_Task1" has 11 characters and is no claim key.
  if (key.size() != 10 || !key.starts_with("Day") || key.substr(4, 5) != "_Task") return {0, 0};
  const int d = key[3] - '0', s = key[9] - '0';
  if (d < 1 || d > 7 || s < 1 || s > 3) return {0, 0};
  return {d, s};
}

// Decides by exclusion: a name not listed counts as a theme, even an empty one, which book rules
// out first. A further screen that is no theme must join this list, or its gem credits land in
// fromContest.
bool isThemeScene(std::string_view scene) {
  return scene != "Result" && scene != "SelectionScreen" && scene != "Selection" &&
         scene != "Loading" && scene != "MainMenu" && scene != "Splash" && scene != "Lookbook";
}

}  // namespace

std::string csvHeader() {
  return "player,profile,day,sessions,games,wins,ties,losses,gems_start,gems_end,gems_peak,"
         "from_contest,from_result,from_chests,from_tasks,from_other,spent_items,spent_other,"
         "items_bought,videos_watched,keys_earned,keys_end,chests_opened,tasks_claimed,task_day,"
         "task_days_ended,game_peaks,stuck";
}

std::string csvLine(const DayRow& r) {
  std::string s;
  auto add = [&s](long long v) {
    s += std::to_string(v);
    s += ',';
  };
  add(r.player);
  s += r.profile + ",";
  // Same order as csvHeader and the fields array in parseCsvLine; a new column has to go into all
  // three.
  for (int v :
       {r.day,        r.sessions,  r.games,        r.wins,         r.ties,        r.losses,
        r.gemsStart,  r.gemsEnd,   r.gemsPeak,     r.fromContest,  r.fromResult,  r.fromChests,
        r.fromTasks,  r.fromOther, r.spentItems,   r.spentOther,   r.itemsBought, r.videosWatched,
        r.keysEarned, r.keysEnd,   r.chestsOpened, r.tasksClaimed, r.taskDay})
    add(v);
  s += r.taskDaysEnded + ",";
  s += r.gamePeaks + ",";
  s += std::to_string(r.stuck);
  return s;
}

std::optional<DayRow> parseCsvLine(std::string_view line) {
  std::vector<std::string_view> f;
  for (std::size_t at = 0;;) {
    const std::size_t comma = line.find(',', at);
    f.push_back(
        line.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at));
    if (comma == std::string_view::npos) break;
    at = comma + 1;
  }
  // Cells are not quoted, so a comma inside profile would make 29 of them and the line is refused.
  if (f.size() != 28) return std::nullopt;
  std::vector<int> n;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (i == 1 || i == 25 || i == 26) continue;
    int v = 0;
    auto [p, ec] = std::from_chars(f[i].data(), f[i].data() + f[i].size(), v);
    if (ec != std::errc() || p != f[i].data() + f[i].size()) return std::nullopt;
    n.push_back(v);
  }
  DayRow r;
  r.player = n[0];
  r.profile = std::string(f[1]);
  int* fields[] = {&r.day,          &r.sessions,      &r.games,      &r.wins,
                   &r.ties,         &r.losses,        &r.gemsStart,  &r.gemsEnd,
                   &r.gemsPeak,     &r.fromContest,   &r.fromResult, &r.fromChests,
                   &r.fromTasks,    &r.fromOther,     &r.spentItems, &r.spentOther,
                   &r.itemsBought,  &r.videosWatched, &r.keysEarned, &r.keysEnd,
                   &r.chestsOpened, &r.tasksClaimed,  &r.taskDay};
  // n holds 25 numbers, the three text columns being skipped: n[0] is the player, n[1] to n[23] go
  // here and the last is stuck.
  for (std::size_t i = 0; i < std::size(fields); ++i) *fields[i] = n[i + 1];
  r.taskDaysEnded = std::string(f[25]);
  r.gamePeaks = std::string(f[26]);
  r.stuck = n.back();
  return r;
}

std::optional<PrefValue> PlayerStore::get(std::string_view key) const {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

std::vector<std::pair<std::string, PrefValue>> PlayerStore::entries() const {
  return {values_.begin(), values_.end()};
}

void PlayerStore::set(std::string_view key, PrefValue value) {
  setMany({{std::string(key), std::move(value)}});
}

void PlayerStore::remove(std::string_view key) {
  setMany({{std::string(key), std::nullopt}});
}

void PlayerStore::setMany(
    const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) {
  // Read before the changes are applied, since the bookings below are differences from these
  // values.
  const int before = getInt(keys::GemsTotal);
  const int dayBefore = getInt(keys::Day);
  const int keysBefore = getInt(keys::KeyVal);
  for (const auto& [key, value] : changes) {
    if (value)
      values_.insert_or_assign(key, *value);
    else if (auto it = values_.find(key); it != values_.end())
      values_.erase(it);
  }
  if (!row_) return;
  // The task board's day: a new day ends the one followed so far.
  if (const int day = getInt(keys::Day); day != dayBefore && day >= 1) {
    // Written out before the states are cleared: day 3 with its first task claimed, its second
    // done and its third open becomes "3:210". While taskDay_ is 0 there is no day to end.
    if (taskDay_ >= 1) {
      if (!row_->taskDaysEnded.empty()) row_->taskDaysEnded += ' ';
      row_->taskDaysEnded += std::to_string(taskDay_) + ":";
      for (int s : taskState_) row_->taskDaysEnded += static_cast<char>('0' + s);
    }
    // Switched before book runs, so a counter or claim in the same batch counts for the new day.
    taskDay_ = day;
    taskState_ = {};
  }
  const int keysNow = getInt(keys::KeyVal);
  if (keysNow > keysBefore) row_->keysEarned += keysNow - keysBefore;
  if (keysNow < keysBefore) row_->chestsOpened += keysBefore - keysNow;
  book(changes, before);
}

void PlayerStore::book(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes,
                       int before) {
  DayRow& r = *row_;
  bool claim = false, bought = false, keySpent = false;
  for (const auto& [key, value] : changes) {
    const int v = intOf(value);
    if (key == keys::KeyVal) keySpent = true;
    if (auto [d, s] = taskOfClaimKey(key); d != 0) {
      if (v == 1) {
        claim = true;
        ++r.tasksClaimed;
        if (d == taskDay_) taskState_[s - 1] = 2;
      }
      continue;
    }
    // max keeps a claimed task at 2 when its counter is written again at or above the target.
    if (const DailyTask* t = taskByCounter(key); t && t->day == taskDay_ && v >= t->target)
      taskState_[t->slot - 1] = std::max(taskState_[t->slot - 1], 1);
    if (v != 1) continue;
    for (const auto* names : {&themeIds(), &rouletteThemes()})
      for (const std::string& theme : *names) {
        // Unlock keys are told by the theme id at their end: "_buy" right before it means a
        // purchase, otherwise an underscore anywhere in the key means a watched video. A key that
        // is only the theme id is passed over.
        if (!endsWith(key, theme) || key.size() == theme.size()) continue;
        if (endsWith(key, "_buy" + theme)) {
          bought = true;
          ++r.itemsBought;
        } else if (key.find('_') != std::string::npos) {
          ++r.videosWatched;
        }
      }
  }
  const int after = getInt(keys::GemsTotal);
  r.gemsPeak = std::max(r.gemsPeak, after);
  r.gemsEnd = after;
  const int delta = after - before;
  // The batch's net change goes under one heading; when it is zero, peak and end are already up to
  // date.
  if (delta == 0) return;
  const std::string_view scene = scene_ ? scene_() : std::string_view();
  // delta is negative here, so subtracting it adds: a fall from 500 to 380 books 120 as spent.
  if (delta < 0) {
    (bought ? r.spentItems : r.spentOther) -= delta;
  } else if (claim) {
    // Tested before the scene, so a claim's gems count as a task's on whatever screen it is made.
    r.fromTasks += delta;
  } else if (scene == "Result") {
    (keySpent ? r.fromChests : r.fromResult) += delta;
  } else if (!scene.empty() && isThemeScene(scene)) {
    r.fromContest += delta;
  } else {
    r.fromOther += delta;
  }
}

namespace {

// Reads and writes through to the player's store; the engine of one launch owns it.
class LaunchStore : public PrefStore {
 public:
  explicit LaunchStore(PlayerStore& p) : p_(p) {}
  std::optional<PrefValue> get(std::string_view key) const override { return p_.get(key); }
  void set(std::string_view key, PrefValue value) override { p_.set(key, std::move(value)); }
  void remove(std::string_view key) override { p_.remove(key); }
  void setMany(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) override {
    // Passed on whole: as single sets, the gem change would reach book without the purchase or
    // claim key that explains it.
    p_.setMany(changes);
  }
  std::vector<std::pair<std::string, PrefValue>> entries() const override { return p_.entries(); }

 private:
  // Not owned: the PlayerStore must outlive the launch that uses it.
  PlayerStore& p_;
};

}  // namespace

std::unique_ptr<PrefStore> launchStore(PlayerStore& player) {
  return std::make_unique<LaunchStore>(player);
}

}  // namespace bride::economy
