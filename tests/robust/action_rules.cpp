/*
 * Judges one commit by comparing the integer rows before and after it, and separately tests a
 * single state's ranges. brokenAction walks the changed keys, noting unlocks and whatever can
 * account for a credit, then weighs these against the commit's net gem change. Both checks stop at
 * the first breach and return its text.
 */
#include "action_rules.h"

#include "shell/daily_tasks.h"
#include "shell/pref_keys.h"

namespace bride {
namespace {

bool isClaimKey(std::string_view key) {
  // Matches a shape such as "Day3_Task2"; testing the size first keeps substr from throwing on a
  // short key.
  return key.size() == 10 && key.starts_with("Day") && key.substr(4, 5) == "_Task";
}

bool isUnlock(std::string_view key) {
  return key.find("_buy") != std::string_view::npos;
}

bool isGemTask(const DailyTask& t) {
  return t.fills.empty();
}

}  // namespace

// An absent, unparsable or non-integer row reads as 0, so a removed key compares as a fall to 0.
int rowInt(const Rows& rows, std::string_view key) {
  const auto it = rows.find(key);
  if (it == rows.end()) return 0;
  const auto v = rowValue(it->second);
  return v && std::holds_alternative<int>(*v) ? std::get<int>(*v) : 0;
}

std::optional<std::string> brokenAction(const Rows& before, const Rows& after,
                                        const StoreChanges& changes, ActionRules rules) {
  // Widened before subtracting, so the difference of two ints cannot overflow.
  const long long gems =
      static_cast<long long>(rowInt(after, keys::GemsTotal)) - rowInt(before, keys::GemsTotal);
  std::string unlocked;
  bool counted = false;
  for (const auto& [key, value] : changes) {
    const int was = rowInt(before, key), now = rowInt(after, key);
    if (isUnlock(key) && now == 1 && was != 1) unlocked = key;
    if (isClaimKey(key) && now == 1 && was != 1) counted = true;
    // The result screen's first opening starts the keys at 0 with its marker.
    const bool firstResult =
        rowInt(after, keys::StartVal) == 1 && rowInt(before, keys::StartVal) == 0;
    if (key == keys::KeyVal && now < was && !firstResult) {
      counted = true;
      if (gems <= 0)
        return "a key spent (KeyVal " + std::to_string(was) + " -> " + std::to_string(now) +
               ") without its chest's gems";
    }
    if (const DailyTask* task = taskByCounter(key); task && now != was) {
      counted = counted || now > was;
      // The rise is capped at the target: from 400 with 300 gems and a target of 500, only 500
      // passes. A fall, such as a reset, is not tested here.
      if (isGemTask(*task) && now > was &&
          static_cast<long long>(now) != std::min<long long>(was + gems, task->target))
        return key + " moved by " + std::to_string(now - was) + " with " + std::to_string(gems) +
               " gems credited";
    }
  }
  // Payment is judged after the loop, since the unlock may come anywhere among the changes.
  if (!unlocked.empty() && gems >= 0) return unlocked + " unlocked and not paid";
  if (gems < 0 && unlocked.empty()) return std::to_string(-gems) + " gems paid for no item";
  if (rules == ActionRules::EveryCreditCounts && gems > 0 && !counted)
    return std::to_string(gems) + " gems credited without their counter";
  return std::nullopt;
}

std::optional<std::string> stateOutOfRange(const Rows& rows) {
  if (const int g = rowInt(rows, keys::GemsTotal); g < 0)
    return "GemsTotal is " + std::to_string(g);
  if (const int k = rowInt(rows, keys::KeyVal); k < 0 || k > 3)
    return "KeyVal is " + std::to_string(k);
  const int day = rowInt(rows, keys::Day);
  // Day 0 (absent) only until the board first opens.
  if (day < 0 || day > keys::kTaskDays || (day == 0 && rowInt(rows, keys::key) != 0))
    return "Day is " + std::to_string(day) + " with key " + std::to_string(rowInt(rows, "key"));
  for (const DailyTask& t : dailyTasks())
    if (const int n = rowInt(rows, t.counter); n < 0 || n > t.target)
      return std::string(t.counter) + " is " + std::to_string(n) + " of " +
             std::to_string(t.target);
  return std::nullopt;
}

}  // namespace bride
