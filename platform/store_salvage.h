// Reading what is left of a damaged preference file, through SQLite's own
// reading only: every row it can still reach, of the kinds the store keeps.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "platform/prefs.h"

namespace bride {

struct SalvagedRows {
  std::map<std::string, PrefValue, std::less<>> rows;
  int wrongKind = 0;  // rows read but left out: a value that does not match its kind
};

// Opens `file` read-only (it is never written) and reads its prefs table from
// both ends, then seeks into the keys between where the two stopped, so rows
// beyond a broken page are still reached. Gives nothing when the file cannot
// be opened at all.
SalvagedRows salvageRows(const std::filesystem::path& file);

}  // namespace bride
