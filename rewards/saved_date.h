// The task board's deadline in the preference store. It is kept as the
// invariant text "YYYY-MM-DDTHH:MM:SS" (the device's local wall clock), which
// reads back to the second whatever the device's language or region; a text
// that does not read as one counts as absent.
#pragma once

#include <string>
#include <string_view>

#include "platform/device.h"
#include "platform/prefs.h"
#include "shell/daily_tasks.h"

namespace bride::DateTimeExtension {

// Stores `_date` under `Key`.
void SaveDate(PrefStore& prefs, DateTime _date, std::string_view Key);
// The same write, for a transaction with other changes.
PrefChange SavedDateChange(DateTime date, std::string_view key);
// The date stored under `key`; `now` when there is none, or when what is
// stored does not read as a date (then `problem`, when given, says what was
// found).
DateTime GetSavedDate(const PrefStore& prefs, std::string_view key, DateTime now,
                      std::string* problem = nullptr);

}  // namespace bride::DateTimeExtension
