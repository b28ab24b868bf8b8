// The rules every commit of the game keeps, as one change of the player's
// state that belongs together: gems are paid only with the item they buy and
// an item is unlocked only with its payment; a key is spent only with its
// chest's gems; a credit comes with what it counts (the claim it pays, the
// key its chest took, a task counter) where that can move; a gem
// task counter moves by the gems credited with it; keys, days, counters and
// gems stay in their ranges. The kill test and the monkey hold every commit
// they see to them.
#pragma once

#include <optional>
#include <string>

#include "platform/prefs.h"
#include "recording_store.h"

namespace bride {

using StoreChanges = std::vector<std::pair<std::string, std::optional<PrefValue>>>;

// How much a credit must carry: anywhere in the game a credit may count
// nothing (its counter belongs to another day, or is full); on a road that
// keeps every counter free to move, each credit moves one.
enum class ActionRules { Game, EveryCreditCounts };

// What is wrong with a commit that took `before` to `after` with `changes`,
// or nothing.
std::optional<std::string> brokenAction(const Rows& before, const Rows& after,
                                        const StoreChanges& changes, ActionRules rules);
// What is out of range in a state (gems below zero, keys outside 0..3, a task
// day outside 1..7 once the board has opened, a counter outside 0..its target).
std::optional<std::string> stateOutOfRange(const Rows& rows);

int rowInt(const Rows& rows, std::string_view key);

}  // namespace bride
