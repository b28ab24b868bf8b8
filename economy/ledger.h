// The simulated player's saved progress and the books kept on it. The store
// is hers for the whole simulation (every launch of the game opens it again,
// as the phone's file would be), held in memory; every transaction the game
// commits passes through the ledger, which sorts each change of the gem
// balance by where it came from (the contest's credit, the result screen's
// prize, a chest, a task's claim) or went (an item bought), and follows the
// task board's days: which of a day's three tasks were done and claimed
// before the board moved on.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs.h"

namespace bride::economy {

// One player-day: the row of the simulation's CSV.
struct DayRow {
  int player = 0;
  std::string profile;
  int day = 0;  // 1 for the first day
  int sessions = 0, games = 0, wins = 0, ties = 0, losses = 0;
  int gemsStart = 0, gemsEnd = 0, gemsPeak = 0;
  // Gems credited, by source, and debited, by sink.
  int fromContest = 0, fromResult = 0, fromChests = 0, fromTasks = 0, fromOther = 0;
  int spentItems = 0, spentOther = 0;
  int itemsBought = 0, videosWatched = 0;
  int keysEarned = 0, keysEnd = 0, chestsOpened = 0, tasksClaimed = 0;
  int taskDay = 0;  // the board's day at the end of the day, 0 before it first opened
  // Every task day that ended this day, as "D:abc" (D the task day, a b c its
  // three tasks: 0 not done, 1 done, 2 done and claimed), separated by spaces.
  std::string taskDaysEnded;
  // The highest balance so far this day at the end of each game, separated by
  // spaces (the gems she could spend after that game).
  std::string gamePeaks;
  int stuck = 0;  // games the simulated player could not finish (see the log)
};

// The CSV's header line and one row, as the simulation writes them.
std::string csvHeader();
std::string csvLine(const DayRow& r);
// A row as csvLine wrote it; nullopt for a line of another shape.
std::optional<DayRow> parseCsvLine(std::string_view line);

class PlayerStore : public PrefStore {
 public:
  std::optional<PrefValue> get(std::string_view key) const override;
  void set(std::string_view key, PrefValue value) override;
  void remove(std::string_view key) override;
  void setMany(
      const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes) override;
  std::vector<std::pair<std::string, PrefValue>> entries() const override;

  // Where the game is while it writes (a gem credit is sorted by its screen).
  void setSceneSource(std::function<std::string_view()> scene) { scene_ = std::move(scene); }
  // The row the books go to (null: nothing is booked, as while a test sets up).
  void bookInto(DayRow* row) { row_ = row; }

  const std::map<std::string, PrefValue, std::less<>>& values() const { return values_; }

 private:
  void book(const std::vector<std::pair<std::string, std::optional<PrefValue>>>& changes,
            int before);

  std::map<std::string, PrefValue, std::less<>> values_;
  std::function<std::string_view()> scene_;
  DayRow* row_ = nullptr;
  int taskDay_ = 0;  // the task day being followed
  std::array<int, 3> taskState_{};
};

// A store for one launch of the game that reads and writes the player's.
std::unique_ptr<PrefStore> launchStore(PlayerStore& player);

}  // namespace bride::economy
