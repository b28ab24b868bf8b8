/*
 * Holds the fixed task table and works out how far a counter may move. Lookups go by counter name
 * or by day and slot. advancedCounter finds the task, checks the stored day and count and gives
 * the new value; counterChange wraps that value with its key. Nothing here writes to the store, so
 * the caller has to commit the change.
 */
#include "shell/daily_tasks.h"

#include <algorithm>
#include <stdexcept>

#include "shell/pref_keys.h"

namespace bride {

std::string DailyTask::claimKey() const {
  return keys::taskKey(day, slot);
}

std::optional<float> DailyTask::fill(int count) const {
  // Divides as double, since two ints would give 0 until the target: 300 of 1200 fills 0.25. The
  // result is not capped, so a count above the target gives more than 1.
  if (fills.empty()) return static_cast<float>(static_cast<double>(count) / target);
  // A count of 1 reads the first entry; zero, negative counts and counts past the list have no
  // fill.
  if (count < 1 || static_cast<std::size_t>(count) > fills.size()) return std::nullopt;
  return fills[static_cast<std::size_t>(count) - 1];
}

// Row order matters: taskAt computes its index from day and slot and does not search, so a moved
// row would answer for the wrong task.
const std::array<DailyTask, 21>& dailyTasks() {
  static const std::array<DailyTask, 21> kTasks{{
      {1, 1, keys::UseEarrings, 2, {0.5f, 1}},
      {1, 2, keys::Gems1200, 1200, {}},
      {1, 3, keys::Comp3Game, 3, {0.32f, 0.64f, 1}},
      {2, 1, keys::Win1Game, 1, {1}},
      {2, 2, keys::UseLipstick, 2, {0.5f, 1}},
      {2, 3, keys::Use4Bag, 4, {0.25f, 0.5f, 0.75f, 1}},
      {3, 1, keys::Gems2000, 2000, {}},
      {3, 2, keys::Win2Games, 2, {0.5f, 1}},
      {3, 3, keys::Use2Bracelet, 2, {0.5f, 1}},
      {4, 1, keys::UseBlushon, 2, {0.5f, 1}},
      {4, 2, keys::BrideVeilT, 1, {1}},
      {4, 3, keys::Gems3000, 3000, {}},
      {5, 1, keys::Win5Game, 5, {0.2f, 0.4f, 0.6f, 0.8f, 1}},
      {5, 2, keys::UseNecklace, 3, {0.35f, 0.65f, 1}},
      {5, 3, keys::ChestBox3, 3, {0.35f, 0.65f, 1}},
      {6, 1, keys::UseTop, 1, {1}},
      {6, 2, keys::UseGlasses5, 5, {0.2f, 0.4f, 0.6f, 0.8f, 1}},
      {6, 3, keys::Win4GamesR, 4, {0.25f, 0.5f, 0.75f, 1}},
      {7, 1, keys::Gems4000, 4000, {}},
      // The target is 5, whatever the name says.
      {7, 2, keys::Win7Games, 5, {0.2f, 0.4f, 0.6f, 0.8f, 1}},
      {7, 3, keys::Chests6, 6, {0.15f, 0.3f, 0.5f, 0.6f, 0.8f, 1}},
  }};
  return kTasks;
}

// The pointer leads into the static table, so it stays valid and must not be deleted. Null means
// that no task reads this counter.
const DailyTask* taskByCounter(std::string_view counter) {
  for (const DailyTask& t : dailyTasks())
    if (t.counter == counter) return &t;
  return nullptr;
}

const DailyTask& taskAt(int day, int slot) {
  if (day < 1 || day > keys::kTaskDays || slot < 1 || slot > keys::kTasksPerDay)
    throw std::out_of_range("no task for day " + std::to_string(day) + " slot " +
                            std::to_string(slot));
  // Day 3 slot 2 gives (3 - 1) * 3 + 2 - 1 = 7, the eighth row.
  return dailyTasks()[static_cast<std::size_t>((day - 1) * keys::kTasksPerDay + slot - 1)];
}

std::optional<int> advancedCounter(const PrefStore& prefs, std::string_view counter, int by) {
  const DailyTask* task = taskByCounter(counter);
  if (!task || by <= 0 || prefs.getInt(keys::Day) != task->day) return std::nullopt;
  const int now = prefs.getInt(counter);
  if (now >= task->target) return std::nullopt;
  // Widened: a huge count must not wrap past the target.
  const long long next = static_cast<long long>(std::max(now, 0)) + by;
  // With a target of 1200, 1190 plus 50 stops at 1200. A negative stored count is treated as 0.
  return static_cast<int>(std::min<long long>(next, task->target));
}

std::optional<PrefChange> counterChange(const PrefStore& prefs, std::string_view counter, int by) {
  if (auto next = advancedCounter(prefs, counter, by))
    return PrefChange{std::string(counter), PrefValue{*next}};
  return std::nullopt;
}

}  // namespace bride
