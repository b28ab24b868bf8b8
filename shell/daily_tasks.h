// The daily task board's twenty-one tasks, three a day over seven task days:
// the counter each one reads, its target and how its progress bar fills. The
// board shows and claims them; the screens where the counted things happen
// (the studio, the contest, the result screen) advance the counters through
// advancedCounter, so every writer keeps the same rules: a counter moves only
// on its own task day and never past its target.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/prefs.h"
#include "shell/pref_keys.h"

namespace bride {

struct DailyTask {
  int day;   // 1..7
  int slot;  // 1..3, the board's panel
  std::string_view counter;
  int target;
  // Progress bar fill for a count of 1, 2, ... (stepwise tasks); empty for
  // the gem tasks, which fill by count / target.
  std::vector<float> fills;

  // The claim key: "Day3_Task2" for slot 2 of day 3.
  std::string claimKey() const;
  // The fill for a count, or nullopt when the table lists none (0 for a
  // stepwise task).
  std::optional<float> fill(int count) const;
};

// In board order: day 1 slots 1-3, day 2 slots 1-3, ...
const std::array<DailyTask, 21>& dailyTasks();
const DailyTask* taskByCounter(std::string_view counter);
const DailyTask& taskAt(int day, int slot);

// The counter's value after `by` more counted things, when it moves at all:
// only on its task's day ("Day"), only while below the target, and never past
// it. nullopt when it does not move (another day, already at the target, or a
// counter no task reads).
std::optional<int> advancedCounter(const PrefStore& prefs, std::string_view counter, int by = 1);

// The same, as a change ready for a store transaction.
using PrefChange = std::pair<std::string, std::optional<PrefValue>>;
std::optional<PrefChange> counterChange(const PrefStore& prefs, std::string_view counter,
                                        int by = 1);

}  // namespace bride
