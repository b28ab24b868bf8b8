// One change of the player's state, written as one store transaction: a credit
// and the task counter it moves, a key spent and the chest it opened. When the
// store refuses the write nothing of it lands; the caller leaves the screen as
// it was, the log gets one line naming the keys, and the scene's save notice
// (an object named "SaveNotice", where the scene has one) shows for a moment.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/controller.h"
#include "platform/prefs.h"

namespace bride {

using PrefChanges = std::vector<std::pair<std::string, std::optional<PrefValue>>>;

// True when every change landed.
bool commitChanges(Controller& by, const PrefChanges& changes);

// For what the game remembers on its own (a draw's last value, a marker seen):
// a refusal is logged the same way but shows no notice, as the player changed
// nothing, and never stops what is running.
bool rememberChanges(Controller& by, const PrefChanges& changes);

}  // namespace bride
